// The workspace's Templates and Guide tabs.
import { useState } from 'react'
import { Link } from 'react-router-dom'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { failToast } from '../../lib/failToast'
import { sdaApi, type FieldEntry, type SdaTemplate } from './api'
import { useMatterFields, useTemplateLibrary } from './queries'
import { PlaceholderCatalogue, TemplateCard, TemplateList } from './parts'
import { TOOL_ID } from './rules'

export function TemplatesTab({ matterId }: { matterId: string }) {
  const { templates, reload, star } = useTemplateLibrary()
  const [selected, setSelected] = useState<SdaTemplate | null>(null)
  const [category, setCategory] = useState<string | null>(null)
  const [fields, setFields] = useState<FieldEntry[]>([])
  const pick = (t: SdaTemplate) => {
    setSelected(t)
    sdaApi.listAvailableFields(matterId).then(setFields).catch((err) => failToast('Failed to load fields', err))
  }
  return (
    <div className="space-y-4" data-testid="sda-templates">
      <p className="text-sm text-muted-foreground">Customise declaration types for your firm. Upload a DOCX or edit text — changes apply across all cases.</p>
      <div className="grid gap-4 lg:grid-cols-2">
        <TemplateList templates={templates} selectedId={selected?.id ?? null} onSelect={pick} onFavourite={star} category={category} onCategoryChange={setCategory} />
        {selected && (
          <TemplateCard
            template={selected}
            fields={fields}
            matterId={matterId}
            onUpdated={(t) => { setSelected(t); void reload() }}
            footer={<Link className={outlineLinkClass} to={`/matters/${matterId}/generate?tool=${TOOL_ID}&template=${encodeURIComponent(selected.id)}`}>Use in Generate</Link>}
          />
        )}
      </div>
    </div>
  )
}

export function GuideTab({ matterId }: { matterId: string }) {
  const fields = useMatterFields(matterId)
  return (
    <div className="space-y-4" data-testid="sda-guide">
      <div>
        <h2 className="text-lg font-semibold">Template guide</h2>
        <p className="text-sm text-muted-foreground">How to use firm DOCX templates and every merge field available in Statutory Declarations &amp; Affidavits.</p>
      </div>
      <PlaceholderCatalogue fields={fields.length ? fields : undefined} />
    </div>
  )
}
