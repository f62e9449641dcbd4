import { toast } from 'sonner'
import { failToast, type FailWording } from '../../../lib/failToast'
import { failureToastText } from './rules'

/**
 * An error toast for a failed action of a template component or screen;
 * `fixed` and `fixed-own` (see FailWording): the action's own text alone,
 * for tools whose screens never show the back end's words; `reason`: the
 * back end's words alone, the action's text only when there are none.
 */
export function toastFailure(err: unknown, fallback: string, wording?: FailWording): void {
  if (wording === 'fixed' || wording === 'fixed-own' || wording === 'reason') {
    failToast(fallback, err, wording)
    return
  }
  const { title, description } = failureToastText(err, fallback)
  if (description) toast.error(title, { description })
  else toast.error(title)
}
