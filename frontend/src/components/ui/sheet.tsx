// Slide-in panel for the phone menu (vaul handles the drag and focus trap).
import { Drawer } from 'vaul'
import type { ReactNode } from 'react'

export function Sheet({ open, onOpenChange, title, children }: { open: boolean; onOpenChange: (o: boolean) => void; title: string; children: ReactNode }) {
  return (
    <Drawer.Root open={open} onOpenChange={onOpenChange} direction="left">
      <Drawer.Portal>
        <Drawer.Overlay className="fixed inset-0 z-50 bg-black/80" />
        <Drawer.Content className="fixed inset-y-0 left-0 z-50 flex w-72 flex-col gap-4 bg-sidebar p-6 text-sidebar-foreground shadow-lg outline-none">
          <Drawer.Title className="text-lg font-semibold">{title}</Drawer.Title>
          <Drawer.Description className="sr-only">Navigation</Drawer.Description>
          {children}
        </Drawer.Content>
      </Drawer.Portal>
    </Drawer.Root>
  )
}
