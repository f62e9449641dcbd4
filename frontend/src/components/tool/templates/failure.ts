import { toast } from 'sonner'
import type { FailWording } from '../../../lib/failToast'
import { failureToastText } from './rules'

/**
 * An error toast for a failed action of a template component or screen;
 * `fixed`: the action's own text alone, for tools whose screens never show
 * the back end's words.
 */
export function toastFailure(err: unknown, fallback: string, wording?: FailWording): void {
  if (wording === 'fixed') {
    toast.error(fallback)
    return
  }
  const { title, description } = failureToastText(err, fallback)
  if (description) toast.error(title, { description })
  else toast.error(title)
}
