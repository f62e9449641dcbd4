import { toast } from 'sonner'
import { BackEndError, errorText } from './errorText'

/**
 * How a screen words a failed action. `titled`: the action's own text, with
 * the back end's reason beneath when there is one. `reason`: the back end's
 * reason as the toast's text, the action's text only when there is none.
 * `fixed`: the action's own text alone, whatever the reason. `fixed-own`: the
 * action's own text alone when the back end refused (the bridge rejects with
 * its words as a plain string, a served file's refusal as a BackEndError),
 * but a failure the front end raised itself (any other error object) says its
 * own message, since no fixed text could have foreseen it.
 */
export type FailWording = 'titled' | 'reason' | 'fixed' | 'fixed-own'

/**
 * The words of a failure where the screen gives fixed words: the action's
 * text for a back-end refusal, an error object's own message otherwise.
 */
export function fixedWords(text: string, err?: unknown): string {
  return err instanceof Error && !(err instanceof BackEndError) ? errorText(err, text) : text
}

/** A failed action, worded as its screen words it (by default its fixed text, the reason beneath). */
export function failToast(text: string, err?: unknown, wording: FailWording = 'titled') {
  if (wording === 'fixed-own') { toast.error(fixedWords(text, err)); return }
  const reason = err === undefined || wording === 'fixed' ? text : errorText(err, text)
  if (reason === text || wording === 'reason') toast.error(reason)
  else toast.error(text, { description: reason })
}

/** The failure toast bound to the `reason` wording, for screens that show the back end's words alone. */
export const reasonToast = (text: string, err?: unknown) => failToast(text, err, 'reason')

/**
 * The failure toast bound to the `fixed` wording, for screens that show only
 * their own text; with `ownErrors` the `fixed-own` wording, for screens whose
 * front-end failures say their own message.
 */
export const fixedToast = (text: string, err?: unknown, options: { ownErrors?: boolean } = {}) =>
  failToast(text, err, options.ownErrors ? 'fixed-own' : 'fixed')
