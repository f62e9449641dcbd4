// The shared template components bound to this tool: its disclaimer, its
// exports, its client functions and its placeholder guide.
import {
  DisclaimerBanner as SharedDisclaimer, ExportButtons, PlaceholderGuide, type TemplateEditorClient,
} from '../../components/tool/templates'
import { sdaApi, type FieldEntry, type GeneratedDeclaration, type SdaTemplate } from './api'
import { declarationWords, DEFAULT_DISCLAIMER, TOOL_ID } from './rules'

export function DisclaimerBanner({ text }: { text?: string | null }) {
  return <SharedDisclaimer text={text} defaultText={DEFAULT_DISCLAIMER} />
}

export function DeclarationExports({ declaration, compact = false }: { declaration: GeneratedDeclaration; compact?: boolean }) {
  return (
    <ExportButtons
      document={declaration}
      compact={compact}
      noun="declaration"
      failure="fixed-own"
      exportFile={(id, format, outputPath) => sdaApi.exportDeclarationFile({ letterId: id, format, outputPath })}
    />
  )
}

export const templateClient: TemplateEditorClient<SdaTemplate> = {
  updateTemplateBody: (id, body) => sdaApi.updateTemplateBody(id, body),
  savePlaceholderMap: (id, map) => sdaApi.savePlaceholderMap(id, map),
  listPlaceholderCatalog: () => sdaApi.listPlaceholderCatalog(),
}

export function PlaceholderCatalogue({ fields, compact = false }: { fields?: FieldEntry[]; compact?: boolean }) {
  return <PlaceholderGuide loadCatalog={templateClient.listPlaceholderCatalog} toolId={TOOL_ID} words={declarationWords.guide} failWording={declarationWords.failWording} matterFields={fields} compact={compact} />
}
