// The one tab bar: a row of tabs that switch the panel below them. Arrow
// keys, Home and End move between the tabs and select the one reached (only
// the selected tab is in the Tab order), and the focused tab shows its focus.
import { useRef, type KeyboardEvent, type ReactNode } from 'react'
import type { LucideIcon } from 'lucide-react'
import { cn } from '../../lib/cn'
import { useActiveInStrip } from '../../lib/useActiveInStrip'

export interface TabItem<Id extends string = string> {
  id: Id
  label: ReactNode
  icon?: LucideIcon
}

const variants = {
  // Underlined tabs over a rule (the hub, the document room): on a phone the
  // strip scrolls sideways; on a wider window every tab shows, on a second
  // row if need be.
  underline: {
    bar: 'flex overflow-x-auto border-b md:flex-wrap md:overflow-x-visible',
    tab: 'flex shrink-0 items-center gap-1.5 border-b-2 px-3 py-2 text-sm whitespace-nowrap',
    on: 'border-primary font-medium text-foreground',
    off: 'border-transparent text-muted-foreground hover:text-foreground',
  },
  // Segmented pills on a muted track (the settings page).
  pills: {
    bar: 'flex gap-1 overflow-x-auto rounded-lg bg-muted p-1 md:flex-wrap md:overflow-x-visible',
    tab: 'flex shrink-0 items-center justify-center gap-2 rounded-md px-3 py-1.5 text-sm whitespace-nowrap',
    on: 'bg-background font-medium shadow-sm',
    off: 'text-muted-foreground hover:text-foreground',
  },
} as const

export interface TabBarProps<Id extends string> {
  items: readonly TabItem<Id>[]
  active: Id
  onSelect: (id: Id) => void
  /** The bar's accessible name. */
  label: string
  /** Tab `i` gets the id `${idPrefix}-${i}`; the panel is `${panelIdPrefix}-${i}` when given. */
  idPrefix: string
  panelIdPrefix?: string
  variant?: keyof typeof variants
  /** Keep the tabs on one row at every width, scrolling sideways when they do not fit. */
  oneRow?: boolean
  className?: string
}

export function tabId(idPrefix: string, id: string): string {
  return `${idPrefix}-${id}`
}

export function TabBar<Id extends string>({ items, active, onSelect, label, idPrefix, panelIdPrefix, variant = 'underline', oneRow = false, className }: TabBarProps<Id>) {
  const look = variants[variant]
  const bar = oneRow ? look.bar.replace(' md:flex-wrap md:overflow-x-visible', '') : look.bar
  const ids = items.map((t) => t.id)
  const strip = useRef<HTMLDivElement>(null)
  // Where the strip scrolls, the selected tab is kept in view.
  useActiveInStrip(strip, active, '[role="tab"][aria-selected="true"]')
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    // Counted from the focused tab, so quick key presses do not wait for the page to catch up.
    const focused = (e.target as HTMLElement).id?.slice(idPrefix.length + 1) as Id
    const i = ids.includes(focused) ? ids.indexOf(focused) : ids.indexOf(active)
    let next: Id | null = null
    if (e.key === 'ArrowRight') next = ids[(i + 1) % ids.length]
    else if (e.key === 'ArrowLeft') next = ids[(i + ids.length - 1) % ids.length]
    else if (e.key === 'Home') next = ids[0]
    else if (e.key === 'End') next = ids[ids.length - 1]
    if (next === null) return
    e.preventDefault()
    onSelect(next)
    document.getElementById(tabId(idPrefix, next))?.focus()
  }
  return (
    <div ref={strip} role="tablist" aria-label={label} className={cn(bar, className)} onKeyDown={onKeyDown}>
      {items.map(({ id, label: text, icon: Icon }) => (
        <button
          key={id}
          id={tabId(idPrefix, id)}
          type="button"
          role="tab"
          aria-selected={id === active}
          aria-controls={panelIdPrefix ? `${panelIdPrefix}-${id}` : undefined}
          tabIndex={id === active ? 0 : -1}
          onClick={() => onSelect(id)}
          className={cn(look.tab, 'focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring', id === active ? look.on : look.off)}
        >
          {Icon && <Icon aria-hidden="true" className="size-4" />}
          {text}
        </button>
      ))}
    </div>
  )
}
