// The workspace's Templates and Guide tabs.
import { useState } from 'react'
import { Link } from 'react-router-dom'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { failToast } from '../../lib/failToast'
import { sdaApi, type FieldEntry, type SdaTemplate } from './api'
import { useMatterFields, useTemplateLibrary } from './queries'
import { TemplateLibraryEditor } from '../../components/tool/templates'
import { PlaceholderCatalogue, templateClient } from './parts'
import { declarationCategories, declarationWords, TOOL_ID } from './rules'
import { useReadFailureToast } from '../../lib/useReadFailure'

export function TemplatesTab({ matterId }: { matterId: string }) {
  const { templates, read, reload, star } = useTemplateLibrary()
  // A library that could not be read is said so, never shown as one with no declaration types.
  useReadFailureToast(read, 'Failed to load templates', declarationWords.failWording)
  const [selected, setSelected] = useState<SdaTemplate | null>(null)
  const [fields, setFields] = useState<FieldEntry[]>([])
  const pick = (t: SdaTemplate) => {
    setSelected(t)
    sdaApi.listAvailableFields(matterId).then(setFields).catch((err) => failToast('Failed to load fields', err, declarationWords.failWording))
  }
  return (
    <div className="space-y-4" data-testid="sda-templates">
      <p className="text-sm text-muted-foreground">Customise declaration types for your firm. Upload a DOCX or edit text — changes apply across all cases.</p>
      <TemplateLibraryEditor templates={templates} categories={declarationCategories} withFilter selected={selected} onSelect={pick} onFavourite={star}
        fields={fields} matterId={matterId} client={templateClient} toolId={TOOL_ID} words={declarationWords} onUpdated={() => void reload()} unread={read.isError && !read.data}
        footer={(t) => <Link className={outlineLinkClass} to={`/matters/${matterId}/generate?tool=${TOOL_ID}&template=${encodeURIComponent(t.id)}`}>Use in Generate</Link>} />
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
      <PlaceholderCatalogue fields={fields.data?.length ? fields.data : undefined} />
    </div>
  )
}
