// Maps each placeholder of a firm template to a merge field. The working map
// starts from the stored one, and saving sends it whole, so entries made
// earlier for other tokens are kept.
import { useEffect, useState } from 'react'
import { toast } from 'sonner'
import { Button } from '../../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../ui/card'
import { Select } from '../../ui/input'
import type { FailWording } from '../../../lib/failToast'
import { toastFailure } from './failure'
import { mapperTokens, withTokenMapped, type FieldEntry, type LibraryTemplate, type TokenEntry, type TokenMapping } from './rules'

/**
 * The field one placeholder maps to, chosen among the fields offered. A field
 * the list lacks (the case has no value for it, or there is no case) is still
 * what the token maps to, so it keeps an entry of its own: without one the box
 * would show the first field offered, as though the token were mapped to that.
 */
export function MappedFieldSelect({ id, value, fields, onChange }: { id: string; value: string; fields: readonly Pick<FieldEntry, 'key' | 'label' | 'group'>[]; onChange: (key: string) => void }) {
  return (
    <Select id={id} value={value} onChange={(e) => onChange(e.target.value)}>
      <option value="" disabled>Map to field…</option>
      {value && !fields.some((f) => f.key === value) && <option value={value}>{`${value.replace(/_/g, ' ')} (not listed here)`}</option>}
      {fields.map((f) => <option key={f.key} value={f.key}>{f.label} ({f.group})</option>)}
    </Select>
  )
}

/**
 * One row per token of a template: the raw token beside the field it maps to.
 * The box shows the working map's field for the token, else the field the
 * back end guessed; a choice hands back the whole working map with that
 * token mapped afresh.
 */
export function MappedTokenRows({ idPrefix, tokens, map, fields, onMap, tinted = false }: {
  idPrefix: string
  tokens: readonly TokenEntry[]
  map: Readonly<Record<string, TokenMapping>>
  fields: readonly Pick<FieldEntry, 'key' | 'label' | 'group'>[]
  onMap: (map: Record<string, TokenMapping>) => void
  /** The token's box on a muted ground, where the card around it is plain. */
  tinted?: boolean
}) {
  return (
    <>
      {tokens.map((tok, i) => {
        const id = `${idPrefix}-${i}`
        const value = map[tok.raw_token]?.field_key ?? tok.mapped_field_key ?? ''
        return (
          <div key={`${tok.raw_token}-${i}`} className="grid gap-2 sm:grid-cols-2 sm:items-center">
            <label htmlFor={id} className={`rounded border ${tinted ? 'bg-muted/40 ' : ''}px-2 py-1 font-mono text-sm break-all`}>{tok.raw_token}</label>
            <MappedFieldSelect id={id} value={value} fields={fields} onChange={(key) => onMap(withTokenMapped(map, tok.raw_token, key))} />
          </div>
        )
      })}
    </>
  )
}

export interface TemplateMapperProps<T extends LibraryTemplate> {
  template: T
  availableFields: readonly Pick<FieldEntry, 'key' | 'label' | 'group'>[]
  /** Stores the map for the template and answers the stored template. */
  savePlaceholderMap: (templateId: string, map: Record<string, TokenMapping>) => Promise<T>
  onSaved: (template: T) => void
  /** How a failed save is worded (by default "Save failed", the reason beneath). */
  failWording?: FailWording
}

export function TemplateMapper<T extends LibraryTemplate>({ template, availableFields, savePlaceholderMap, onSaved, failWording }: TemplateMapperProps<T>) {
  const [map, setMap] = useState<Record<string, TokenMapping>>(() => ({ ...(template.placeholder_map ?? {}) }))
  const [saving, setSaving] = useState(false)
  useEffect(() => setMap({ ...(template.placeholder_map ?? {}) }), [template.id, template.placeholder_map])
  const tokens = mapperTokens(template)

  async function save() {
    setSaving(true)
    try {
      const saved = await savePlaceholderMap(template.id, map)
      onSaved(saved)
      toast.success('Placeholder map saved')
    } catch (err) {
      toastFailure(err, 'Save failed', failWording)
    } finally {
      setSaving(false)
    }
  }

  return (
    <Card data-testid="template-mapper">
      <CardHeader><CardTitle className="text-base">Template mapper — {template.title}</CardTitle></CardHeader>
      <CardContent className="space-y-3">
        <MappedTokenRows idPrefix={`map-${template.id}`} tokens={tokens} map={map} fields={availableFields} onMap={setMap} tinted />
        <Button disabled={saving} onClick={() => void save()}>{saving ? 'Saving…' : 'Save mapping'}</Button>
      </CardContent>
    </Card>
  )
}
