// Slide-in panel from an edge of the window (vaul handles the drag and focus
// trap); the phone menu is one, from the left.
import { X } from 'lucide-react'
import { Drawer } from 'vaul'
import type { HTMLAttributes, ReactNode } from 'react'
import { cn } from '../../lib/cn'

export type SheetSide = 'top' | 'right' | 'bottom' | 'left'

// A side panel keeps some of the page in view beside it; a top or bottom
// one runs the window's whole width.
const sideClass: Record<SheetSide, string> = {
  top: 'inset-x-0 top-0 w-full',
  right: 'inset-y-0 right-0 w-3/4 sm:max-w-sm',
  bottom: 'inset-x-0 bottom-0 w-full',
  left: 'inset-y-0 left-0 w-3/4 sm:max-w-sm',
}

export const SheetHeader = ({ className, ...p }: HTMLAttributes<HTMLDivElement>) => <div className={cn('flex flex-col gap-2 text-center sm:text-left', className)} {...p} />

/**
 * `trigger`, the control that opens the panel, is where the keyboard goes back
 * to when the panel closes.
 */
export function Sheet({ open, onOpenChange, title, trigger, side = 'right', children }: { open: boolean; onOpenChange: (o: boolean) => void; title: string; trigger?: ReactNode; side?: SheetSide; children: ReactNode }) {
  return (
    <Drawer.Root open={open} onOpenChange={onOpenChange} direction={side}>
      {trigger && <Drawer.Trigger asChild>{trigger}</Drawer.Trigger>}
      <Drawer.Portal>
        <Drawer.Overlay className="fixed inset-0 z-50 bg-black/80" />
        <Drawer.Content className={cn('fixed z-50 flex flex-col gap-4 bg-background p-6 text-foreground shadow-lg outline-none', sideClass[side])}>
          <SheetHeader>
            <Drawer.Title className="text-lg font-semibold">{title}</Drawer.Title>
          </SheetHeader>
          {/* A way out by touch or keyboard besides a tap on the overlay. */}
          <Drawer.Close className="absolute top-4 right-4 rounded-sm opacity-70 hover:opacity-100 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
            <X className="size-4" aria-hidden="true" />
            <span className="sr-only">Close</span>
          </Drawer.Close>
          <Drawer.Description className="sr-only">Navigation</Drawer.Description>
          {children}
        </Drawer.Content>
      </Drawer.Portal>
    </Drawer.Root>
  )
}
