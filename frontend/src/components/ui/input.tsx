import { forwardRef, type InputHTMLAttributes, type LabelHTMLAttributes, type ReactNode, type SelectHTMLAttributes, type TextareaHTMLAttributes } from 'react'
import { cn } from '../../lib/cn'

const field =
  'w-full rounded-md border border-input bg-background px-3 py-2 text-base md:text-sm placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 focus-visible:ring-offset-background disabled:cursor-not-allowed disabled:opacity-50'

export const Input = forwardRef<HTMLInputElement, InputHTMLAttributes<HTMLInputElement>>(function Input({ className, ...props }, ref) {
  return <input ref={ref} className={cn('h-10', field, className)} {...props} />
})

export const Textarea = forwardRef<HTMLTextAreaElement, TextareaHTMLAttributes<HTMLTextAreaElement>>(function Textarea({ className, ...props }, ref) {
  return <textarea ref={ref} className={cn('min-h-[80px]', field, className)} {...props} />
})

/** A native select: keyboard, screen readers and phones handle it well. */
export const Select = forwardRef<HTMLSelectElement, SelectHTMLAttributes<HTMLSelectElement>>(function Select({ className, ...props }, ref) {
  return <select ref={ref} className={cn('h-10', field, 'py-0', className)} {...props} />
})

// A label dims with its control when the control is disabled: the control
// placed straight after it, or held inside it.
const dimmedWithControl = 'peer-disabled:opacity-70 [&:has(+:disabled)]:opacity-70 has-[:disabled]:opacity-70'

export function Label({ className, ...props }: LabelHTMLAttributes<HTMLLabelElement>) {
  return <label className={cn('text-sm font-medium leading-none', dimmedWithControl, className)} {...props} />
}

/** A labelled form field: the label above its control, tied to it by `id`. */
export function Field({ id, label, children, className }: { id: string; label: ReactNode; children: ReactNode; className?: string }) {
  return (
    <div className={cn('group/field grid gap-1.5', className)}>
      {/* The control may sit in a wrapper of its own (a date or money field). */}
      <Label htmlFor={id} className="group-has-[:is(input,select,textarea):disabled]/field:opacity-70">{label}</Label>
      {children}
    </div>
  )
}
