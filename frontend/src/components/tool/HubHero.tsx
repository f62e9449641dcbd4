// The head of a tool's hub page: one card with the tool's mark in a large
// tinted square, an upper-case line naming the tool, the page heading and its
// description, the hub's own buttons at the right, and what the hub puts
// under the description (its notice). Every hub heads its page this way, so
// a solicitor moving between tools finds the same frame.
import type { ReactNode } from 'react'
import type { LucideIcon } from 'lucide-react'
import { Card, CardContent } from '../ui/card'
import { cn } from '../../lib/cn'
import { getTool } from '../../lib/tools'

export interface HubHeroProps {
  /** The tool whose mark is shown, unless `icon` names another. */
  toolId: string
  icon?: LucideIcon
  eyebrow: string
  heading: string
  description: ReactNode
  /** The hub's buttons, at the right of the card. */
  actions?: ReactNode
  /** Shown under the description (the tool's notice, a line about the cases). */
  children?: ReactNode
  iconTestId?: string
  /** The line naming the tool in capitals; false where the tool's page reads it as written. */
  upperCase?: boolean
  /** A tinted gradient with a soft glow behind the mark, for the firm calendar's head. */
  glow?: boolean
}

export function HubHero({ toolId, icon, eyebrow, heading, description, actions, children, iconTestId = 'hub-hero-icon', upperCase = true, glow = false }: HubHeroProps) {
  const Icon = icon ?? getTool(toolId)?.icon
  return (
    <Card data-testid="hub-hero" data-glow={glow || undefined} className={glow ? 'relative overflow-hidden bg-gradient-to-br from-primary/10 via-card to-accent/40' : undefined}>
      {glow && <span aria-hidden="true" data-testid="hub-hero-glow" className="pointer-events-none absolute -left-16 -top-16 size-56 rounded-full bg-primary/20 blur-3xl" />}
      <CardContent className={cn('flex flex-col gap-4 pt-6 sm:flex-row sm:items-start', glow && 'relative')}>
        {Icon && (
          <span className="flex size-14 shrink-0 items-center justify-center rounded-lg bg-primary/10 text-primary" data-testid={iconTestId}>
            <Icon aria-hidden="true" className="size-7" />
          </span>
        )}
        <div className="min-w-0 flex-1 space-y-1">
          <p className={`text-xs font-semibold tracking-wide text-primary${upperCase ? ' uppercase' : ''}`}>{eyebrow}</p>
          <h1 className="text-2xl font-semibold">{heading}</h1>
          <p className="text-sm text-muted-foreground">{description}</p>
          {children}
        </div>
        {actions && <div className="flex flex-wrap gap-2">{actions}</div>}
      </CardContent>
    </Card>
  )
}
