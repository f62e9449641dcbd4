// Slide-in panel for the phone menu (vaul handles the drag and focus trap).
import { X } from 'lucide-react'
import { Drawer } from 'vaul'
import type { ReactNode } from 'react'

/**
 * `trigger`, the control that opens the panel, is where the keyboard goes back
 * to when the panel closes.
 */
export function Sheet({ open, onOpenChange, title, trigger, children }: { open: boolean; onOpenChange: (o: boolean) => void; title: string; trigger?: ReactNode; children: ReactNode }) {
  return (
    <Drawer.Root open={open} onOpenChange={onOpenChange} direction="left">
      {trigger && <Drawer.Trigger asChild>{trigger}</Drawer.Trigger>}
      <Drawer.Portal>
        <Drawer.Overlay className="fixed inset-0 z-50 bg-black/80" />
        <Drawer.Content className="fixed inset-y-0 left-0 z-50 flex w-3/4 flex-col gap-4 bg-background p-6 text-foreground shadow-lg outline-none sm:max-w-sm">
          <Drawer.Title className="text-lg font-semibold">{title}</Drawer.Title>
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
