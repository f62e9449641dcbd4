import { toast } from 'sonner'
import { errorText } from './errorText'

/** A failed action: its fixed text, with the back end's reason beneath when there is one. */
export function failToast(text: string, err?: unknown) {
  const reason = err === undefined ? text : errorText(err, text)
  if (reason === text) toast.error(text)
  else toast.error(text, { description: reason })
}
