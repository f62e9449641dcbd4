import { toast } from 'sonner'
import { failureToastText } from './rules'

/** An error toast for a failed action of a template component or screen. */
export function toastFailure(err: unknown, fallback: string): void {
  const { title, description } = failureToastText(err, fallback)
  if (description) toast.error(title, { description })
  else toast.error(title)
}
