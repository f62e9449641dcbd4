// A tool's labelled snapshots: save one (the label is required), list them
// newest first and restore one.
import { useState } from 'react'
import { useQuery } from '@tanstack/react-query'
import { toast } from 'sonner'
import { errorText } from '../../lib/errorText'
import { Button } from '../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { Input, Label } from '../ui/input'

interface Version {
  id: string
  label: string
  created_at: string
}

export default function VersionHistory<T>({ queryKey, list, save, restore, onRestored, description, placeholder, testId }: {
  queryKey: unknown[]
  list: () => Promise<Version[]>
  save: (label: string) => Promise<unknown>
  restore: (id: string) => Promise<T>
  onRestored: (doc: T) => void
  description: string
  placeholder: string
  testId: string
}) {
  const versions = useQuery({ queryKey, queryFn: list })
  const [label, setLabel] = useState('')
  const [saving, setSaving] = useState(false)
  const [restoring, setRestoring] = useState<string | null>(null)

  async function saveVersion() {
    const trimmed = label.trim()
    if (!trimmed) { toast.error('Version label is required'); return }
    setSaving(true)
    try {
      await save(trimmed)
      setLabel('')
      await versions.refetch()
      toast.success('Version snapshot saved')
    } catch (err) {
      toast.error(errorText(err, 'Failed to save version'))
    } finally {
      setSaving(false)
    }
  }

  async function restoreVersion(id: string) {
    setRestoring(id)
    try {
      onRestored(await restore(id))
      await versions.refetch()
      toast.success('Version restored')
    } catch (err) {
      toast.error(errorText(err, 'Restore failed'))
    } finally {
      setRestoring(null)
    }
  }

  return (
    <div className="space-y-4">
      <div>
        <h2 className="text-xl font-semibold">History</h2>
        <p className="text-sm text-muted-foreground">{description}</p>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Save snapshot</CardTitle></CardHeader>
        <CardContent className="flex flex-col gap-2 sm:flex-row sm:items-end">
          <div className="flex-1 space-y-1">
            <Label htmlFor={`${testId}-label`}>Version label</Label>
            <Input id={`${testId}-label`} value={label} placeholder={placeholder} onChange={(e) => setLabel(e.target.value)} />
          </div>
          <Button disabled={saving} onClick={() => void saveVersion()}>{saving ? 'Saving…' : 'Save version'}</Button>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Version history</CardTitle></CardHeader>
        <CardContent>
          {versions.isLoading ? (
            <p className="text-sm text-muted-foreground">Loading versions…</p>
          ) : !versions.data?.length ? (
            <p className="text-sm text-muted-foreground">No saved versions yet.</p>
          ) : (
            <ul className="divide-y">
              {versions.data.map((v) => (
                <li key={v.id} data-testid={testId} className="flex items-center justify-between gap-2 py-2 text-sm">
                  <span><span className="font-medium">{v.label}</span> <span className="text-muted-foreground">{new Date(v.created_at).toLocaleString()}</span></span>
                  <Button size="sm" variant="outline" disabled={restoring !== null} onClick={() => void restoreVersion(v.id)}>{restoring === v.id ? 'Restoring…' : 'Restore'}</Button>
                </li>
              ))}
            </ul>
          )}
        </CardContent>
      </Card>
    </div>
  )
}
