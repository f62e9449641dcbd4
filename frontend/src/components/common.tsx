// Small pieces shared by the list pages, the hub and the tool hubs.
import { AlertTriangle, Search, type LucideIcon } from 'lucide-react'
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react'
import { useAppSettings } from '../providers/SettingsProvider'
import { defaultDisclaimerText, shortDisclaimerText } from '../lib/settings'
import { cn } from '../lib/cn'
import { Button } from './ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from './ui/dialog'
import { Input } from './ui/input'

export function EmptyState({ icon: Icon, title, description, action }: { icon: LucideIcon; title: string; description: string; action?: ReactNode }) {
  return (
    <div className="flex flex-col items-center justify-center gap-3 rounded-lg border border-dashed p-10 text-center">
      <Icon aria-hidden="true" className="size-10 text-muted-foreground" />
      <h2 className="text-lg font-semibold">{title}</h2>
      <p className="max-w-md text-sm text-muted-foreground">{description}</p>
      {action}
    </div>
  )
}

export function SearchInput({ value, onChange, placeholder = 'Search...', label }: { value: string; onChange: (v: string) => void; placeholder?: string; label?: string }) {
  return (
    <div className="relative w-full sm:w-72">
      <Search aria-hidden="true" className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" />
      <Input type="search" aria-label={label ?? placeholder} value={value} placeholder={placeholder} onChange={(e) => onChange(e.target.value)} className="pl-9" />
    </div>
  )
}

export interface ConfirmDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  title: string
  description: string
  confirmLabel?: string
  cancelLabel?: string
  destructive?: boolean
  loading?: boolean
  onConfirm: () => void
}

export function ConfirmDialog({ open, onOpenChange, title, description, confirmLabel = 'Confirm', cancelLabel = 'Cancel', destructive = false, loading = false, onConfirm }: ConfirmDialogProps) {
  // While the action runs the question stays open: closing it then (its close
  // button, Escape, a click outside) would drop what the caller is acting on
  // and take away the question a refusal leaves open to try again.
  return (
    <Dialog open={open} onOpenChange={(next) => { if (next || !loading) onOpenChange(next) }}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="outline" disabled={loading} onClick={() => onOpenChange(false)}>{cancelLabel}</Button>
          <Button variant={destructive ? 'destructive' : 'default'} disabled={loading} onClick={onConfirm}>{confirmLabel}</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

// One disclaimer per page. The frame shows the short one above every page
// unless the page shows its own (a tool's disclaimer, the full text on an
// export screen): each page disclaimer counts itself in while it is shown.
const PageDisclaimers = createContext<{ count: number; add: () => () => void } | null>(null)

export function DisclaimerScope({ children }: { children: ReactNode }) {
  const [count, setCount] = useState(0)
  const add = useCallback(() => {
    setCount((c) => c + 1)
    return () => setCount((c) => c - 1)
  }, [])
  const value = useMemo(() => ({ count, add }), [count, add])
  return <PageDisclaimers.Provider value={value}>{children}</PageDisclaimers.Provider>
}

/** The frame's short disclaimer, left out while the page shows one of its own. */
export function ShellDisclaimer({ className }: { className?: string }) {
  const scope = useContext(PageDisclaimers)
  if (scope && scope.count > 0) return null
  return <DisclaimerText variant="compact" className={className} />
}

export function LegalDisclaimer(props: { text?: string; variant?: 'full' | 'compact'; className?: string }) {
  const add = useContext(PageDisclaimers)?.add
  useEffect(() => add?.(), [add])
  return <DisclaimerText {...props} />
}

function DisclaimerText({ text, variant = 'full', className }: { text?: string; variant?: 'full' | 'compact'; className?: string }) {
  if (variant === 'compact') {
    // Reads no settings, so it also shows on the portal page the program serves on its own.
    return (
      <p role="note" data-testid="legal-disclaimer-compact" className={cn('flex items-center gap-2 border-amber-300 bg-amber-50 px-3 py-1.5 text-xs text-amber-900 dark:bg-amber-950 dark:text-amber-100', className)}>
        <AlertTriangle aria-hidden="true" className="size-3.5 shrink-0" />
        {text ?? shortDisclaimerText}
      </p>
    )
  }
  return <FullDisclaimer text={text} className={className} />
}

function FullDisclaimer({ text, className }: { text?: string; className?: string }) {
  const { settings } = useAppSettings()
  const body = text ?? settings.legal?.default_disclaimer ?? defaultDisclaimerText
  return (
    <div role="note" data-testid="legal-disclaimer-full" className={cn('flex gap-3 rounded-md border border-amber-300 bg-amber-50 p-4 text-sm text-amber-900 dark:bg-amber-950 dark:text-amber-100', className)}>
      <AlertTriangle aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
      <p>{body}</p>
    </div>
  )
}

export function PageSkeleton() {
  return <div aria-hidden="true" className="h-96 w-full animate-pulse rounded-md bg-muted" />
}
