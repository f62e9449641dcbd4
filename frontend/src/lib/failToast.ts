import { toast } from 'sonner'
import { errorText } from './errorText'

/**
 * How a screen words a failed action. `titled`: the action's own text, with
 * the back end's reason beneath when there is one. `reason`: the back end's
 * reason as the toast's text, the action's text only when there is none.
 * `fixed`: the action's own text alone, whatever the reason.
 */
export type FailWording = 'titled' | 'reason' | 'fixed'

/** A failed action, worded as its screen words it (by default its fixed text, the reason beneath). */
export function failToast(text: string, err?: unknown, wording: FailWording = 'titled') {
  const reason = err === undefined || wording === 'fixed' ? text : errorText(err, text)
  if (reason === text || wording === 'reason') toast.error(reason)
  else toast.error(text, { description: reason })
}

/** The failure toast bound to the `reason` wording, for screens that show the back end's words alone. */
export const reasonToast = (text: string, err?: unknown) => failToast(text, err, 'reason')

/** The failure toast bound to the `fixed` wording, for screens that show only their own text. */
export const fixedToast = (text: string, err?: unknown) => failToast(text, err, 'fixed')
