// Saved versions of the document, and the log of chases for replies.
import { useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Input } from '../../components/ui/input'
import { rotApi } from './api'
import { Field } from './Cards'
import { capitalise } from './model'
import { failToast, useRot } from './RotContext'

export default function HistoryTab() {
  const { matterId, refreshDetail } = useRot()
  const queryClient = useQueryClient()
  const versions = useQuery({ queryKey: ['rot-versions', matterId], queryFn: () => rotApi.listVersions(matterId) })
  const chase = useQuery({ queryKey: ['rot-chase', matterId], queryFn: () => rotApi.listChaseLog(matterId) })
  const [label, setLabel] = useState('')
  const [saving, setSaving] = useState(false)

  async function save() {
    const trimmed = label.trim()
    if (!trimmed) { toast.error('Version label is required'); return }
    setSaving(true)
    try {
      await rotApi.saveVersion(matterId, trimmed)
      setLabel('')
      await versions.refetch()
      toast.success('Version snapshot saved')
    } catch (err) {
      failToast('Failed to save version', err)
    } finally {
      setSaving(false)
    }
  }

  async function restore(id: string) {
    try {
      const restored = await rotApi.restoreVersion(id)
      queryClient.setQueryData(['rot', matterId], restored)
      await queryClient.invalidateQueries({ queryKey: ['rot-versions', matterId] })
      await queryClient.invalidateQueries({ queryKey: ['rot-eval', matterId] })
      toast.success('Version restored')
      await refreshDetail()
    } catch (err) {
      failToast('Restore failed', err)
    }
  }

  return (
    <div className="space-y-4" data-testid="rot-history">
      <div>
        <h2 className="text-xl font-semibold">History</h2>
        <p className="text-sm text-muted-foreground">Version snapshots and chase log</p>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Save snapshot</CardTitle></CardHeader>
        <CardContent className="flex flex-col gap-2 sm:flex-row sm:items-end">
          <div className="flex-1">
            <Field id="rot-version-label" label="Version label">
              <Input id="rot-version-label" placeholder="e.g. Before supplemental requisitions" value={label} onChange={(e) => setLabel(e.target.value)} />
            </Field>
          </div>
          <Button disabled={saving} onClick={() => void save()}>{saving ? 'Saving…' : 'Save version'}</Button>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Version history</CardTitle></CardHeader>
        <CardContent>
          {versions.isLoading ? <p className="text-sm text-muted-foreground">Loading versions…</p>
            : !versions.data?.length ? <p className="text-sm text-muted-foreground">No saved versions yet.</p>
            : (
              <ul className="divide-y">
                {versions.data.map((v) => (
                  <li key={v.id} data-testid="rot-version" className="flex items-center justify-between gap-2 py-2 text-sm">
                    <span><span className="font-medium">{v.label}</span> <span className="text-muted-foreground">{new Date(v.created_at).toLocaleString()}</span></span>
                    <Button size="sm" variant="outline" onClick={() => void restore(v.id)}>Restore</Button>
                  </li>
                ))}
              </ul>
            )}
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Chase log</CardTitle></CardHeader>
        <CardContent>
          {chase.isLoading ? <p className="text-sm text-muted-foreground">Loading chase log…</p>
            : !chase.data?.length ? <p className="text-sm text-muted-foreground">No chase entries yet.</p>
            : (
              <ul className="divide-y">
                {chase.data.map((c) => (
                  <li key={c.id} data-testid="rot-chase-entry" className="space-y-1 py-2 text-sm">
                    <p><span className="font-medium">{capitalise(c.chase_type)}</span> <span className="text-muted-foreground">{new Date(c.sent_at ?? c.created_at).toLocaleString()}</span></p>
                    {c.sent_to && <p>To: {c.sent_to}</p>}
                    {c.notes && <p className="whitespace-pre-line text-muted-foreground">{c.notes}</p>}
                  </li>
                ))}
              </ul>
            )}
        </CardContent>
      </Card>
    </div>
  )
}
