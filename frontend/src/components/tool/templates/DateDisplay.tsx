import { displayDateTime } from './rules'

/** A stored time in local time ("dd MMM yyyy HH:mm"); "—" for none. */
export function DateDisplay({ value, className }: { value: string | null | undefined; className?: string }) {
  return <time className={className} dateTime={value ?? undefined}>{displayDateTime(value)}</time>
}
