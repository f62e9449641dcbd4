// The template library: apply a template to the matter, or keep the firm's own.
import { useState } from 'react'
import { useNavigate } from 'react-router-dom'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { RichTextEditor } from '../../components/tool/documents'
import { Field, Input, Select } from '../../components/ui/input'
import { urApi, type UrTemplate } from './api'
import { entryPath } from './actions'
import { directionLabel, directionOptions, fromTemplate, newTemplate, proposedCounterparty } from './model'
import { failToast, urKeys, useUr } from './UrContext'
import { useReadFailureToast } from '../../lib/useReadFailure'
import { useOneAtATime } from '../../lib/useOneAtATime'

export default function LibraryTab() {
  const { matterId, detail, actor, refreshDetail, saveWaitingEdit } = useUr()
  const navigate = useNavigate()
  const queryClient = useQueryClient()
  const templates = useQuery({ queryKey: urKeys.templates, queryFn: urApi.listTemplates })
  // A library that could not be read must not pass for an empty one.
  useReadFailureToast(templates, 'Failed to load templates')
  const [editing, setEditing] = useState<UrTemplate | null>(null)
  const [saving, setSaving] = useState(false)

  const applying = useOneAtATime(async (t: UrTemplate) => {
    try {
      await saveWaitingEdit()
      const made = await urApi.createUndertaking(fromTemplate(matterId, t, detail ? proposedCounterparty(detail, true) : null), actor)
      await refreshDetail(null)
      navigate(entryPath(matterId, made.id))
    } catch (err) {
      failToast('Failed to apply template', err)
    }
  })

  const removing = useOneAtATime(async (t: UrTemplate) => {
    try {
      await urApi.deleteTemplate(t.id)
      await queryClient.invalidateQueries({ queryKey: urKeys.templates })
      toast.success('Template deleted')
    } catch (err) {
      failToast('Failed to delete template', err)
    }
  })

  async function save() {
    if (!editing) return
    if (!editing.title.trim()) { toast.error('Template title is required'); return }
    setSaving(true)
    try {
      await urApi.upsertTemplate(editing)
      await queryClient.invalidateQueries({ queryKey: urKeys.templates })
      setEditing(null)
      toast.success('Template saved')
    } catch (err) {
      failToast('Failed to save template', err)
    } finally {
      setSaving(false)
    }
  }

  return (
    <div className="space-y-4" data-testid="ur-library">
      <div className="flex items-center justify-between">
        <div>
          <h2 className="text-xl font-semibold">Template library</h2>
          <p className="text-sm text-muted-foreground">Standard undertaking wording for quick entry on this matter.</p>
        </div>
        <Button variant="outline" onClick={() => setEditing(newTemplate())}>New template</Button>
      </div>
      {editing && (
        <Card>
          <CardHeader><CardTitle className="text-base">New template</CardTitle></CardHeader>
          <CardContent className="grid gap-3 sm:grid-cols-2">
            <Field id="ur-tpl-title" label="Title"><Input id="ur-tpl-title" value={editing.title} onChange={(e) => setEditing({ ...editing, title: e.target.value })} /></Field>
            <Field id="ur-tpl-category" label="Category"><Input id="ur-tpl-category" value={editing.category} onChange={(e) => setEditing({ ...editing, category: e.target.value })} /></Field>
            <Field id="ur-tpl-direction" label="Direction">
              <Select id="ur-tpl-direction" value={editing.direction} onChange={(e) => setEditing({ ...editing, direction: e.target.value as UrTemplate['direction'] })}>
                {directionOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
              </Select>
            </Field>
            <div className="space-y-1 sm:col-span-2">
              <p className="text-sm font-medium">Body</p>
              <RichTextEditor label="Body" lists minHeight={120} value={editing.body_template} onChange={(html) => setEditing((e) => (e ? { ...e, body_template: html } : e))} testId="ur-tpl-body" />
            </div>
            <div className="flex gap-2">
              <Button disabled={saving} onClick={() => void save()}>{saving ? 'Saving…' : 'Save template'}</Button>
              <Button variant="outline" onClick={() => setEditing(null)}>Cancel</Button>
            </div>
          </CardContent>
        </Card>
      )}
      {!templates.data?.length ? (templates.isSuccess && <p className="text-sm text-muted-foreground">No templates yet. Create one or load sample data.</p>) : (
        <div className="grid gap-2 sm:grid-cols-2">
          {templates.data.map((t) => (
            <Card key={t.id} data-testid="ur-template">
              <CardHeader>
                <CardTitle className="text-sm">{t.title}</CardTitle>
                <CardDescription>{t.category} · {directionLabel(t.direction)}{t.is_system ? ' · System' : ''}</CardDescription>
              </CardHeader>
              <CardContent className="flex gap-2">
                <Button size="sm" disabled={applying.busy} onClick={applying.press(t)}>Apply</Button>
                {!t.is_system && <Button size="sm" variant="outline" onClick={() => setEditing(t)}>Edit</Button>}
                {!t.is_system && <Button size="sm" variant="outline" aria-label={`Delete ${t.title}`} disabled={removing.busy} onClick={removing.press(t)}>Delete</Button>}
              </CardContent>
            </Card>
          ))}
        </div>
      )}
    </div>
  )
}
