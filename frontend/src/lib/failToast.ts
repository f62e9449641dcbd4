import { toast } from 'sonner'
import { BackEndError, errorText } from './errorText'

/**
 * How a screen words a failed action. `titled`: the action's own text, with
 * the back end's reason beneath when there is one. `reason`: the back end's
 * reason as the toast's text, the action's text only when there is none.
 * `fixed`: the action's own text alone, whatever the reason. `commandFixed`:
 * the action's own text alone for a command's failure (the bridge rejects
 * with the back end's words as a plain string, a served file's refusal as a
 * BackEndError), while an error the screen raised itself (any other Error)
 * shows its own message, the only account of what went wrong in the page.
 */
export type FailWording = 'titled' | 'reason' | 'fixed' | 'commandFixed'

/** A failed action, worded as its screen words it (by default its fixed text, the reason beneath). */
export function failToast(text: string, err?: unknown, wording: FailWording = 'titled') {
  if (wording === 'commandFixed') {
    toast.error(err instanceof Error && !(err instanceof BackEndError) && err.message.trim() ? err.message : text)
    return
  }
  const reason = err === undefined || wording === 'fixed' ? text : errorText(err, text)
  if (reason === text || wording === 'reason') toast.error(reason)
  else toast.error(text, { description: reason })
}

/** The failure toast bound to the `reason` wording, for screens that show the back end's words alone. */
export const reasonToast = (text: string, err?: unknown) => failToast(text, err, 'reason')

/** The failure toast bound to the `fixed` wording, for screens that show only their own text. */
export const fixedToast = (text: string, err?: unknown) => failToast(text, err, 'fixed')

/** The failure toast bound to the `commandFixed` wording, for screens that never show a command's reason. */
export const commandFixedToast = (text: string, err?: unknown) => failToast(text, err, 'commandFixed')
