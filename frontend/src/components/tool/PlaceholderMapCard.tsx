import { useEffect, useState } from 'react'
import { toast } from 'sonner'
import { Button } from '../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { failToast, type FailWording } from '../../lib/failToast'
import { type PlaceholderMap, type TemplateField, type ToolTemplate } from './toolPage'
import { mapperTokens } from './templates/rules'
import { MappedTokenRows } from './templates/TemplateMapper'

/**
 * Maps each placeholder of a firm template to a field of the case file; a
 * failed save is worded as `failWording` says (by default "Save failed", the
 * reason beneath).
 */
export function PlaceholderMapCard({ template, fields, onSave, failWording }: { template: ToolTemplate; fields: TemplateField[]; onSave: (map: PlaceholderMap) => Promise<unknown>; failWording?: FailWording }) {
  const [map, setMap] = useState<PlaceholderMap>(() => ({ ...(template.placeholder_map ?? {}) }))
  const [saving, setSaving] = useState(false)
  // Another template shown: its own stored mapping, not the unsaved one.
  useEffect(() => setMap({ ...(template.placeholder_map ?? {}) }), [template.id]) // eslint-disable-line react-hooks/exhaustive-deps

  const placeholders = mapperTokens(template)
  if (!placeholders.length) return null

  async function save() {
    setSaving(true)
    try {
      await onSave(map)
      toast.success('Placeholder map saved')
    } catch (err) {
      failToast('Save failed', err, failWording)
    } finally {
      setSaving(false)
    }
  }

  return (
    <Card>
      <CardHeader><CardTitle className="text-base">Map placeholders — {template.title}</CardTitle></CardHeader>
      <CardContent className="space-y-3">
        <MappedTokenRows idPrefix={`ph-${template.id}`} tokens={placeholders} map={map} fields={fields} onMap={setMap} />
        <Button disabled={saving} onClick={() => void save()}>{saving ? 'Saving…' : 'Save mapping'}</Button>
      </CardContent>
    </Card>
  )
}
