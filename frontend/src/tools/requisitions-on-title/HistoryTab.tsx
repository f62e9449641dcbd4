// The requisitions History tab: the shared snapshots (each needs a label)
// with the log of chases for replies beneath them.
import { useQuery } from '@tanstack/react-query'
import { VersionHistory, type VersionHistorySetup } from '../../components/tool/documents'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { rotApi } from './api'
import { capitalise } from './model'
import { useRot } from './RotContext'
import { dateTimeIE } from '../../lib/dates'
import { useReadFailureToast } from '../../lib/useReadFailure'

const setup: VersionHistorySetup = { tabTestId: 'rot-history', testId: 'rot-version', description: 'Version snapshots and chase log', placeholder: 'e.g. Before supplemental requisitions', failWording: 'fixed' }

export default function HistoryTab() {
  const { matterId, refreshDetail, saveWaitingEdit } = useRot()
  const chase = useQuery({ queryKey: ['rot-chase', matterId], queryFn: () => rotApi.listChaseLog(matterId) })
  // A log that could not be read must not pass for an empty one; the tool's
  // toasts keep their own words.
  useReadFailureToast(chase, 'Failed to load chase log', 'fixed')
  return (
    <VersionHistory matterId={matterId} versions={rotApi} queryKey={['rot-versions', matterId]} onRestored={refreshDetail} saveWaitingEdit={saveWaitingEdit} setup={setup}>
      <Card>
        <CardHeader><CardTitle className="text-base">Chase log</CardTitle></CardHeader>
        <CardContent>
          {chase.isLoading ? <p className="text-sm text-muted-foreground">Loading chase log…</p>
            : !chase.data?.length ? (chase.isSuccess && <p className="text-sm text-muted-foreground">No chase entries yet.</p>)
            : (
              <ul className="divide-y">
                {chase.data.map((c) => (
                  <li key={c.id} data-testid="rot-chase-entry" className="space-y-1 py-2 text-sm">
                    <p><span className="font-medium">{capitalise(c.chase_type)}</span> <span className="text-muted-foreground">{dateTimeIE(c.sent_at ?? c.created_at)}</span></p>
                    {c.sent_to && <p>To: {c.sent_to}</p>}
                    {c.notes && <p className="whitespace-pre-line text-muted-foreground">{c.notes}</p>}
                  </li>
                ))}
              </ul>
            )}
        </CardContent>
      </Card>
    </VersionHistory>
  )
}
