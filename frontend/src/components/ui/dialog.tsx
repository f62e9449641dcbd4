import * as D from '@radix-ui/react-dialog'
import { X } from 'lucide-react'
import type { HTMLAttributes, KeyboardEvent, ReactNode } from 'react'
import { cn } from '../../lib/cn'

export const Dialog = D.Root
export const DialogTitle = ({ className, ...p }: D.DialogTitleProps) => <D.Title className={cn('text-lg font-semibold leading-none', className)} {...p} />
export const DialogDescription = ({ className, ...p }: D.DialogDescriptionProps) => <D.Description className={cn('text-sm text-muted-foreground', className)} {...p} />

export const DialogOverlay = ({ className, ...p }: D.DialogOverlayProps) => <D.Overlay className={cn('fixed inset-0 z-50 bg-black/80 data-[state=open]:animate-overlay-in data-[state=closed]:animate-overlay-out', className)} {...p} />

/**
 * A closing dialog stays in the page while it fades out and keeps the focus
 * until it is gone: it takes no keys then (nor clicks, by its class), so a
 * second Enter or click on its button does not act twice.
 */
function ignoreWhileClosing(e: KeyboardEvent<HTMLDivElement>) {
  if (e.currentTarget.dataset.state !== 'closed') return
  e.preventDefault()
  e.stopPropagation()
}

/** `showClose` false: a dialog that only its own choices may close offers no close button (one that did nothing would read as broken). */
export function DialogContent({ className, children, showClose = true, ...props }: D.DialogContentProps & { children: ReactNode; showClose?: boolean }) {
  return (
    <D.Portal>
      <DialogOverlay />
      <D.Content
        className={cn(
          'fixed top-1/2 left-1/2 z-50 grid max-h-[95vh] w-full max-w-lg -translate-x-1/2 -translate-y-1/2 gap-4 overflow-y-auto border bg-background p-6 text-foreground shadow-lg data-[state=open]:animate-dialog-in data-[state=closed]:pointer-events-none data-[state=closed]:animate-dialog-out sm:rounded-lg',
          className,
        )}
        onKeyDownCapture={ignoreWhileClosing}
        onKeyUpCapture={ignoreWhileClosing}
        {...props}
      >
        {children}
        {showClose && (
          <D.Close className="absolute top-4 right-4 rounded-sm opacity-70 hover:opacity-100 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
            <X className="size-4" aria-hidden="true" />
            <span className="sr-only">Close</span>
          </D.Close>
        )}
      </D.Content>
    </D.Portal>
  )
}

export const DialogHeader = ({ className, ...p }: HTMLAttributes<HTMLDivElement>) => <div className={cn('flex flex-col gap-1.5 text-center sm:text-left', className)} {...p} />
export const DialogFooter = ({ className, ...p }: HTMLAttributes<HTMLDivElement>) => <div className={cn('flex flex-col-reverse gap-2 sm:flex-row sm:justify-end', className)} {...p} />
