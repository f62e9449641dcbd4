// A bordered card with a heading that folds its body away on a narrow window.
// From 768 px wide it is always open and its heading is plain text, so only
// a phone gets a control to fold it.
import { useEffect, useState, type ReactNode } from 'react'
import { ChevronDown } from 'lucide-react'
import { cn } from '../../../lib/cn'

const WIDE = '(min-width: 768px)'

function mediaQuery(): MediaQueryList | null {
  return typeof window !== 'undefined' && window.matchMedia ? window.matchMedia(WIDE) : null
}

export function useWide(): boolean {
  const [wide, setWide] = useState(() => mediaQuery()?.matches ?? true)
  useEffect(() => {
    const query = mediaQuery()
    if (!query) return
    const onChange = (e: MediaQueryListEvent) => setWide(e.matches)
    query.addEventListener('change', onChange)
    return () => query.removeEventListener('change', onChange)
  }, [])
  return wide
}

export function CollapsibleSection({ title, children, defaultOpen = false, className }: { title: string; children: ReactNode; defaultOpen?: boolean; className?: string }) {
  const wide = useWide()
  const [open, setOpen] = useState(defaultOpen)
  return (
    <section className={cn('rounded border', className)} aria-label={title}>
      {wide ? (
        <h3 className="px-3 py-2 font-medium">{title}</h3>
      ) : (
        <h3>
          <button
            type="button"
            className="flex w-full items-center justify-between px-3 py-2 text-left font-medium focus-visible:outline focus-visible:outline-2"
            aria-expanded={open}
            onClick={() => setOpen((o) => !o)}
          >
            {title}
            <ChevronDown aria-hidden="true" className={cn('size-4 transition-transform', open && 'rotate-180')} />
          </button>
        </h3>
      )}
      {(wide || open) && children}
    </section>
  )
}
