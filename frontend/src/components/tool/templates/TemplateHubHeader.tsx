// The head of a template tool's hub page: one bordered card with the tool's
// icon in a tinted square, its heading and description, and the way to its
// settings (with the gear every hub's Settings carries) at the right. The four template hubs share it so they read alike.
import type { ComponentType } from 'react'
import { Settings } from 'lucide-react'
import { Link } from 'react-router-dom'
import { outlineLinkClass } from '../../ui/buttonLink'

export function TemplateHubHeader({ icon: Icon, heading, description, toolId }: {
  icon: ComponentType<{ className?: string; 'aria-hidden'?: boolean | 'true' }>
  heading: string
  description: string
  toolId: string
}) {
  return (
    <div className="flex flex-wrap items-start justify-between gap-3 rounded-lg border bg-card p-4" data-testid="template-hub-header">
      <div className="flex items-start gap-3">
        <span className="flex size-10 shrink-0 items-center justify-center rounded-md bg-primary/10 text-primary" data-testid="template-hub-icon">
          <Icon aria-hidden="true" className="size-6" />
        </span>
        <div>
          <h1 className="text-2xl font-semibold">{heading}</h1>
          <p className="text-sm text-muted-foreground">{description}</p>
        </div>
      </div>
      <Link className={outlineLinkClass} to={`/${toolId}/settings`}><Settings aria-hidden="true" />Settings</Link>
    </div>
  )
}
