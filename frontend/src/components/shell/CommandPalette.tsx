// Ctrl+K (Cmd+K): jump to a client file or a tool, or start a new client.
// It searches only what the front end already holds.
import { useEffect, useMemo, useRef, useState } from 'react'
import * as D from '@radix-ui/react-dialog'
import { useNavigate } from 'react-router-dom'
import { Briefcase, Plus, Search, Wrench } from 'lucide-react'
import { useNewMatterWizard } from '../matters/NewMatterDialog'
import { DialogOverlay } from '../ui/dialog'
import { buildToolNavigation } from '../../lib/tools'
import { searchPalette } from '../../lib/shellRules'
import { useMatters } from '../../lib/useMatters'
import { useProfile } from '../../providers/ProfileProvider'
import { useAppSettings } from '../../providers/SettingsProvider'
import { blankAsNull } from '../../lib/blankAsNull'

export interface PaletteToolEntry {
  id: string
  label: string
  to: string
}

const rowClass = 'flex w-full items-center gap-2 rounded-md px-3 py-2 text-left text-sm hover:bg-accent aria-selected:bg-accent'

interface PaletteRow {
  key: string
  run: () => void
}

export function CommandPalette() {
  const { session } = useProfile()
  const { settings } = useAppSettings()
  const { openWizard } = useNewMatterWizard()
  const navigate = useNavigate()
  const { matters, refresh } = useMatters()
  const [open, setOpen] = useState(false)
  const [query, setQuery] = useState('')
  const [active, setActive] = useState(0)
  const listRef = useRef<HTMLDivElement>(null)
  // Each opening re-reads the list so files created since are found too.
  useEffect(() => {
    if (open) void refresh()
  }, [open, refresh])

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === 'k') {
        e.preventDefault()
        setOpen((o) => !o)
      }
    }
    window.addEventListener('keydown', onKey)
    return () => window.removeEventListener('keydown', onKey)
  }, [])

  const tools = useMemo<PaletteToolEntry[]>(() => buildToolNavigation(settings).flatMap((g) => g.items.map((t) => ({ id: t.to, label: t.label, to: t.to }))), [settings])
  const results = useMemo(() => searchPalette(query, matters, tools), [query, matters, tools])
  // The highlighted row starts at the top whenever the results change.
  useEffect(() => setActive(0), [results])
  useEffect(() => {
    if (open) listRef.current?.querySelector(`[data-row="${active}"]`)?.scrollIntoView({ block: 'nearest' })
  }, [active, open])
  if (!session) return null

  const choose = (action: () => void) => {
    setOpen(false)
    setQuery('')
    action()
  }
  const q = query.trim()
  // Every row in the order shown: arrows move through them, Enter runs one.
  const rows: PaletteRow[] = [
    { key: 'new', run: () => choose(openWizard) },
    ...results.matters.map((m) => ({ key: `m-${m.id}`, run: () => choose(() => navigate(`/matters/${m.id}`)) })),
    ...results.tools.map((t) => ({ key: `t-${t.id}`, run: () => choose(() => navigate(t.to)) })),
  ]
  const current = Math.min(active, rows.length - 1)
  const onKeyDown = (e: React.KeyboardEvent) => {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault()
      const step = e.key === 'ArrowDown' ? 1 : -1
      setActive((current + step + rows.length) % rows.length)
    } else if (e.key === 'Home' || e.key === 'End') {
      e.preventDefault()
      setActive(e.key === 'Home' ? 0 : rows.length - 1)
    } else if (e.key === 'Enter' && !e.nativeEvent.isComposing) {
      e.preventDefault()
      rows[current]?.run()
    }
  }
  const optionProps = (index: number) => ({
    id: `palette-row-${index}`,
    role: 'option' as const,
    'aria-selected': index === current,
    'data-row': index,
    tabIndex: -1,
    className: rowClass,
    onMouseMove: () => index !== current && setActive(index),
    onClick: () => rows[index].run(),
  })
  let index = 0

  return (
    <D.Root open={open} onOpenChange={setOpen}>
      <D.Portal>
        <DialogOverlay />
        <D.Content className="fixed top-[15%] left-1/2 z-50 w-full -translate-x-1/2 overflow-hidden rounded-lg border bg-background text-foreground shadow-lg sm:max-w-lg" data-testid="command-palette">
          <D.Title className="sr-only">Command palette</D.Title>
          <D.Description className="sr-only">Search matters and tools</D.Description>
          <div className="flex items-center gap-2 border-b px-3">
            <Search aria-hidden="true" className="size-4 text-muted-foreground" />
            <input autoFocus role="combobox" aria-expanded="true" aria-controls="palette-results" aria-activedescendant={`palette-row-${current}`} aria-autocomplete="list"
              aria-label="Search cases, tools" placeholder="Search cases, tools…" value={query} onChange={(e) => setQuery(e.target.value)} onKeyDown={onKeyDown}
              className="h-12 flex-1 bg-transparent text-sm outline-none" />
          </div>
          <div ref={listRef} id="palette-results" role="listbox" aria-label="Results" className="max-h-[60vh] space-y-1 overflow-y-auto p-2">
            <div {...optionProps(index++)}><Plus aria-hidden="true" className="size-4 text-primary" />New client</div>
            {results.matters.length > 0 && (
              <div role="group" aria-labelledby="palette-clients">
                <p id="palette-clients" className="px-3 pt-2 text-xs font-semibold tracking-wide text-muted-foreground uppercase">Clients</p>
                {results.matters.map((m) => (
                  <div key={m.id} {...optionProps(index++)}>
                    <Briefcase aria-hidden="true" className="size-4 shrink-0" />
                    <span className="min-w-0 truncate">
                      <span className="font-medium">{blankAsNull(m.reference) ?? m.title}</span>
                      {m.client_name && <span className="text-muted-foreground"> · {m.client_name}</span>}
                    </span>
                  </div>
                ))}
              </div>
            )}
            {results.tools.length > 0 && (
              <div role="group" aria-labelledby="palette-tools">
                <p id="palette-tools" className="px-3 pt-2 text-xs font-semibold tracking-wide text-muted-foreground uppercase">Tools</p>
                {results.tools.map((t) => (
                  <div key={t.id} {...optionProps(index++)}><Wrench aria-hidden="true" className="size-4" />{t.label}</div>
                ))}
              </div>
            )}
            {q && results.matters.length === 0 && results.tools.length === 0 && <p className="py-4 text-center text-sm text-muted-foreground">No results</p>}
          </div>
          <p className="border-t px-3 py-2 text-xs text-muted-foreground"><kbd className="rounded border px-1">Ctrl</kbd>+<kbd className="rounded border px-1">K</kbd> to toggle</p>
        </D.Content>
      </D.Portal>
    </D.Root>
  )
}
