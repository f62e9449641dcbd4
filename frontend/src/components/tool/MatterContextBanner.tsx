import { useQuery } from '@tanstack/react-query'
import { FileText } from 'lucide-react'
import { Link } from 'react-router-dom'
import { firmTemplatesApi, type AvailableField } from '../../api/firmTemplates'
import { matterApplyHubAutofill } from '../../api/matters'
import { cn } from '../../lib/cn'
import { queryKeys } from '../../lib/queryKeys'
import { StatusReadFailed } from '../StatusReadFailed'
import { bannerFieldKeys } from './toolPage'

/** The matter's key facts above a tool; pushes the hub's facts into the tools first. */
export default function MatterContextBanner({ matterId }: { matterId: string }) {
  // Read under the matter, so a change to the matter reads it (and pushes the facts) again.
  // Pushed and read again each time a tool shows it, however fresh the last
  // answer: that push is what keeps the tool opened in line with the hub.
  const context = useQuery({
    queryKey: queryKeys.matterContextFields(matterId),
    refetchOnMount: 'always',
    queryFn: async (): Promise<AvailableField[]> => {
      // The push only refreshes the tools' copies: the facts read after it
      // stand whether or not it went through.
      await matterApplyHubAutofill(matterId).catch(() => {})
      return firmTemplatesApi.listAvailableFields(matterId)
    },
  })
  const fields = context.data ?? []
  // Each fact under its field's name as the templates write it, "client name:".
  const shown = bannerFieldKeys
    .map((key) => ({ key, label: key.replace(/_/g, ' '), value: (fields.find((x) => x.key === key)?.value ?? '').trim() }))
    .filter((x) => x.value)
  const row = 'mb-4 flex flex-wrap items-center gap-x-4 gap-y-1 rounded-md border px-4 py-2 text-sm'
  const label = <span className="flex items-center gap-1 font-medium text-primary"><FileText aria-hidden="true" className="size-4" />From case file</span>
  // Its place is kept, unseen, while the facts are read: the workspace below
  // is often drawn first, and a row arriving above it would move what the
  // user is aiming at (a button, a row being dragged) as the answer lands.
  if (context.isPending) return <div aria-hidden="true" data-testid="matter-context-banner-pending" className={cn(row, 'invisible')}>{label}</div>
  // A read that failed is said in the banner's place: no banner at all would
  // read as a case file with nothing in it yet.
  if (context.isError) return <StatusReadFailed what="The case file's facts" query={context} testId="matter-context-banner-failed" className={cn(row, 'border-dashed text-destructive')} />
  if (!shown.length) return null
  return (
    <div data-testid="matter-context-banner" className={cn(row, 'border-primary/30 bg-primary/5')}>
      {label}
      {shown.map((x) => (
        <span key={x.key}><span className="font-mono text-xs text-muted-foreground">{x.label}:</span> <span className="font-medium">{x.value}</span></span>
      ))}
      <Link to={`/matters/${matterId}?tab=overview`} className="ml-auto text-primary hover:underline focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">Case Hub →</Link>
    </div>
  )
}
