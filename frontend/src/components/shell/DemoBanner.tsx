// A one-line reminder above every page while demonstration files exist.
import { Link } from 'react-router-dom'
import { Compass, FileText, Sparkles } from 'lucide-react'
import { showDemoCoach } from '../../lib/demoCoach'
import { useShowcaseStatus } from '../../lib/useShowcase'
import { useAppSettings } from '../../providers/SettingsProvider'
import { Button } from '../ui/button'
import { useTurnOffDemoPrompts } from './useTurnOffDemoPrompts'

export function DemoBanner() {
  const { settings } = useAppSettings()
  const { turnOff, saving } = useTurnOffDemoPrompts('Demo prompts hidden. Re-enable anytime in Settings → Demo Data.')
  const status = useShowcaseStatus().data
  const count = status?.demo_matter_count ?? 0
  if (count <= 0 || settings.demo?.hide_demo_ui) return null

  const primary = status?.demo_primary_matter_id
  const matterLink = (suffix: string) => (primary ? `/matters/${primary}?tab=${suffix}` : '/matters')
  const docs = status?.firm_documents_archived ?? 0

  return (
    <div className="mb-4 flex flex-wrap items-start gap-3 rounded-md border border-primary/30 bg-primary/5 px-3 py-2 text-sm" data-testid="demo-banner">
      <Sparkles aria-hidden="true" className="mt-0.5 size-4 shrink-0 text-primary" />
      <div className="min-w-0 flex-1 basis-56">
        <p>Kesterby demonstration pack · {count} sample files{docs > 0 && ` · ${docs} firm documents ready`}</p>
        <p className="text-xs text-muted-foreground">
          <Link to="/" onClick={showDemoCoach} className="inline-flex items-center gap-1 text-primary hover:underline"><Compass aria-hidden="true" className="size-3" />Continue guided demo</Link>
          {' · '}<Link to={matterLink('overview')} onClick={showDemoCoach} className="text-primary hover:underline">DEMO-01 Overview</Link>
          {' · '}<Link to={matterLink('documents')} className="inline-flex items-center gap-1 text-primary hover:underline"><FileText aria-hidden="true" className="size-3" />Documents</Link>
          {' · '}<Link to="/matters" className="text-primary hover:underline">Clients</Link>
          . Reset in <Link to="/settings?tab=demo" className="text-primary hover:underline">Settings → Demo Data</Link>.
        </p>
      </div>
      <Button variant="outline" size="sm" aria-label="Turn off demo prompts" disabled={saving} onClick={() => void turnOff()}>Turn off demo</Button>
    </div>
  )
}
