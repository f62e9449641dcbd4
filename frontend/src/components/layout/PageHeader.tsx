import { ChevronRight } from 'lucide-react'
import { Fragment, type ReactNode } from 'react'
import { Link } from 'react-router-dom'
import { cn } from '../../lib/cn'

export interface Breadcrumb {
  label: string
  to?: string
}

export function PageHeader({ title, description, breadcrumbs, actions, className }: { title: string; description?: string; breadcrumbs?: Breadcrumb[]; actions?: ReactNode; className?: string }) {
  return (
    <div className={cn('mb-6 space-y-2', className)}>
      {breadcrumbs && breadcrumbs.length > 0 && (
        <nav aria-label="Breadcrumb" className="flex flex-wrap items-center gap-1 text-sm text-muted-foreground">
          {breadcrumbs.map((b, i) => (
            <Fragment key={`${b.label}-${i}`}>
              {i > 0 && <ChevronRight aria-hidden="true" className="size-3.5" />}
              {b.to ? <Link to={b.to} className="rounded hover:text-foreground hover:underline focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">{b.label}</Link> : <span className="font-medium text-foreground">{b.label}</span>}
            </Fragment>
          ))}
        </nav>
      )}
      <div className="flex flex-col gap-3 sm:flex-row sm:items-start sm:justify-between">
        <div className="min-w-0">
          <h1 className="text-2xl font-semibold tracking-tight md:text-3xl">{title}</h1>
          {description && <p className="mt-1 max-w-2xl text-sm text-muted-foreground">{description}</p>}
        </div>
        {actions && <div className="flex flex-wrap gap-2">{actions}</div>}
      </div>
    </div>
  )
}
