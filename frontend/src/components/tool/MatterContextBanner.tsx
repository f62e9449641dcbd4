import { useEffect, useState } from 'react'
import { FileText } from 'lucide-react'
import { Link } from 'react-router-dom'
import { listAvailableFields, type AvailableField } from '../../api/firmTemplates'
import { matterApplyHubAutofill } from '../../api/matters'
import { bannerFieldKeys } from './toolPage'

/** The matter's key facts above a tool; pushes the hub's facts into the tools first. */
export default function MatterContextBanner({ matterId }: { matterId: string }) {
  const [fields, setFields] = useState<AvailableField[]>([])
  useEffect(() => {
    let live = true
    matterApplyHubAutofill(matterId)
      .catch(() => {})
      .then(() => listAvailableFields(matterId))
      .then((f) => live && setFields(f ?? []), () => live && setFields([]))
    return () => {
      live = false
    }
  }, [matterId])
  const shown = bannerFieldKeys
    .map((key) => ({ key, value: (fields.find((x) => x.key === key)?.value ?? '').trim() }))
    .filter((x) => x.value)
  if (!shown.length) return null
  return (
    <div data-testid="matter-context-banner" className="mb-4 flex flex-wrap items-center gap-x-4 gap-y-1 rounded-md border border-primary/30 bg-primary/5 px-4 py-2 text-sm">
      <span className="flex items-center gap-1 font-medium text-primary"><FileText aria-hidden="true" className="size-4" />From case file</span>
      {shown.map((x) => (
        <span key={x.key}><span className="font-mono text-xs text-muted-foreground">{x.key.replaceAll('_', ' ')}:</span> <span className="font-medium">{x.value}</span></span>
      ))}
      <Link to={`/matters/${matterId}?tab=overview`} className="ml-auto text-primary hover:underline focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">Case Hub →</Link>
    </div>
  )
}
