import * as M from '@radix-ui/react-dropdown-menu'
import type { ReactNode } from 'react'
import { cn } from '../../lib/cn'

export const Menu = M.Root
export const MenuTrigger = M.Trigger

export function MenuContent({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <M.Portal>
      <M.Content align="end" sideOffset={4} className={cn('z-50 min-w-[10rem] rounded-md border bg-popover p-1 text-popover-foreground shadow-md', className)}>
        {children}
      </M.Content>
    </M.Portal>
  )
}

export function MenuItem({ children, onSelect, destructive }: { children: ReactNode; onSelect: () => void; destructive?: boolean }) {
  return (
    <M.Item
      onSelect={onSelect}
      className={cn('flex cursor-default items-center gap-2 rounded-sm px-2 py-1.5 text-sm outline-none select-none data-[highlighted]:bg-accent data-[highlighted]:text-accent-foreground', destructive && 'text-destructive')}
    >
      {children}
    </M.Item>
  )
}

export const MenuSeparator = () => <M.Separator className="-mx-1 my-1 h-px bg-border" />
