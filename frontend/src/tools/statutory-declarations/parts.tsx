// The shared template components bound to this tool: its categories, its
// disclaimer, its client functions and its folder name.
import type { ReactNode } from 'react'
import {
  DisclaimerBanner as SharedDisclaimer, ExportButtons, PlaceholderGuide, TemplateEditorPanel, TemplateLibraryList, type TemplateEditorClient,
} from '../../components/tool/templates'
import { sdaApi, type FieldEntry, type GeneratedDeclaration, type SdaTemplate } from './api'
import { declarationCategories, DEFAULT_DISCLAIMER, TOOL_ID } from './rules'

export function DisclaimerBanner({ text }: { text?: string | null }) {
  return <SharedDisclaimer text={text} defaultText={DEFAULT_DISCLAIMER} />
}

export function DeclarationExports({ declaration, compact = false }: { declaration: GeneratedDeclaration; compact?: boolean }) {
  return (
    <ExportButtons
      document={declaration}
      compact={compact}
      noun="declaration"
      exportFile={(id, format, outputPath) => sdaApi.exportDeclarationFile({ letterId: id, format, outputPath })}
    />
  )
}

export function TemplateList({ templates, selectedId, onSelect, onFavourite, category, onCategoryChange }: {
  templates: SdaTemplate[]
  selectedId: string | null
  onSelect: (t: SdaTemplate) => void
  onFavourite?: (t: SdaTemplate) => void
  category?: string | null
  onCategoryChange?: (id: string | null) => void
}) {
  return (
    <TemplateLibraryList
      templates={templates}
      categories={declarationCategories}
      selectedId={selectedId}
      onSelect={onSelect}
      onFavourite={onFavourite}
      categoryFilter={category ?? null}
      onCategoryChange={onCategoryChange}
    />
  )
}

export const templateClient: TemplateEditorClient<SdaTemplate> = {
  updateTemplateBody: (id, body) => sdaApi.updateTemplateBody(id, body),
  savePlaceholderMap: (id, map) => sdaApi.savePlaceholderMap(id, map),
  listPlaceholderCatalog: () => sdaApi.listPlaceholderCatalog(),
}

export function PlaceholderCatalogue({ fields, compact = false }: { fields?: FieldEntry[]; compact?: boolean }) {
  return <PlaceholderGuide loadCatalog={templateClient.listPlaceholderCatalog} toolId={TOOL_ID} matterFields={fields} compact={compact} />
}

export function TemplateCard({ template, fields, onUpdated, footer, matterId }: {
  template: SdaTemplate
  fields: FieldEntry[]
  onUpdated: (t: SdaTemplate) => void
  footer?: ReactNode
  matterId?: string
}) {
  return (
    <TemplateEditorPanel
      template={template}
      availableFields={fields}
      matterId={matterId}
      onUpdated={onUpdated}
      footer={footer}
      client={templateClient}
      categories={declarationCategories}
      toolId={TOOL_ID}
      savedText="Declaration text saved"
    />
  )
}
