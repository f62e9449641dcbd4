// Snapshots of the matter's diary and its audit trail.
import { useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Input } from '../../components/ui/input'
import { ddApi } from './api'
import { ddKeys, failToast, useDd } from './DdContext'

export default function HistoryTab() {
  const { matterId, refreshDetail } = useDd()
  const queryClient = useQueryClient()
  const versions = useQuery({ queryKey: ddKeys.versions(matterId), queryFn: () => ddApi.listVersions(matterId) })
  const audit = useQuery({ queryKey: ddKeys.audit(matterId), queryFn: () => ddApi.listAuditLog(matterId) })
  const [label, setLabel] = useState('')
  const [saving, setSaving] = useState(false)

  async function save() {
    setSaving(true)
    try {
      await ddApi.saveVersion(matterId, label.trim() || 'Snapshot')
      setLabel('')
      await queryClient.invalidateQueries({ queryKey: ddKeys.versions(matterId) })
      toast.success('Version saved')
    } catch (err) {
      failToast('Failed to save version', err)
    } finally {
      setSaving(false)
    }
  }

  async function restore(id: string) {
    try {
      await ddApi.restoreVersion(id)
      await refreshDetail()
      toast.success('Version restored')
    } catch (err) {
      failToast('Failed to restore version', err)
    }
  }

  return (
    <div className="space-y-4" data-testid="dd-history">
      <h2 className="text-xl font-semibold">History</h2>
      <Card>
        <CardHeader><CardTitle className="text-base">Version history</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <div className="flex gap-2">
            <Input aria-label="Version label (optional)" placeholder="Version label (optional)" value={label} onChange={(e) => setLabel(e.target.value)} />
            <Button disabled={saving} onClick={() => void save()}>Save snapshot</Button>
          </div>
          {versions.error ? <p className="text-sm text-red-700">Failed to load versions</p>
            : !versions.data?.length ? <p className="text-sm text-muted-foreground">No saved versions yet.</p> : (
              <ul className="divide-y">
                {versions.data.map((v) => (
                  <li key={v.id} data-testid="dd-version" className="flex items-center justify-between gap-2 py-2 text-sm">
                    <span><span className="font-medium">{v.label || 'Snapshot'}</span> <span className="text-muted-foreground">{new Date(v.created_at).toLocaleString()}</span></span>
                    <Button size="sm" variant="outline" onClick={() => void restore(v.id)}>Restore</Button>
                  </li>
                ))}
              </ul>
            )}
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Audit trail</CardTitle></CardHeader>
        <CardContent>
          {!audit.data?.length ? <p className="text-sm text-muted-foreground">No audit entries yet.</p> : (
            <ul className="divide-y" data-testid="dd-audit">
              {audit.data.map((a) => (
                <li key={a.id} className="py-1.5 text-sm">
                  <span className="font-medium">{a.action.replace(/_/g, ' ')}</span> <span className="text-muted-foreground">{new Date(a.created_at).toLocaleString()}</span>
                  {a.deadline_id && <span className="text-xs"> Deadline: {a.deadline_id}</span>}
                  {a.details_json && <span className="block text-xs text-muted-foreground">{a.details_json}</span>}
                </li>
              ))}
            </ul>
          )}
        </CardContent>
      </Card>
    </div>
  )
}
