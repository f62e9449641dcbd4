// The declarations Generate tab: the shared one, given the declarations
// commands and words; a generated declaration is offered with its exports
// and its execution form. A template's editor emptied (which still holds a
// line break) sends no draft, so the template's own text is used; a custom
// blank has none to fall back on and is sent as typed.
import { GenerateTab as DocumentGenerateTab, sentDraft, type GenerateTabProps } from '../../components/tool/documents'
import { useProfile } from '../../providers/ProfileProvider'
import { sdaApi, type GeneratedDeclaration } from './api'
import ExecutionForm from './ExecutionForm'
import { DeclarationExports } from './parts'
import { useMatterFields, useTemplateLibrary } from './queries'
import { declarationCategories, declarationWords, DEFAULT_CUSTOM_DRAFT, TOOL_ID } from './rules'
import { useReadFailureToast } from '../../lib/useReadFailure'

// What the tab shows of this tool: its id in the address, its ids and its words.
const setup: Pick<GenerateTabProps<never, never>, 'toolId' | 'prefix' | 'words'> = {
  toolId: TOOL_ID,
  prefix: 'sda',
  words: {
    noun: 'declaration',
    templateEditorLabel: 'Declaration draft',
    customTab: 'Custom blank',
    customTitleLabel: 'Declaration title',
    customTitlePlaceholder: 'e.g. Statutory declaration re identity',
    customEditorLabel: 'Custom declaration draft',
    customGenerateLabel: 'Generate custom declaration',
  },
}

export default function GenerateTab({ matterId, onGenerated }: { matterId: string; onGenerated: () => void }) {
  const { session } = useProfile()
  const profileId = session?.profileId ?? null
  const { templates, read, reload, star } = useTemplateLibrary()
  // A library that could not be read is said so, never shown as one with no declaration types.
  useReadFailureToast(read, 'Failed to load templates', declarationWords.failWording)
  const fields = useMatterFields(matterId)
  // Fields that could not be read are said so (in the tool's own words),
  // never offered as a matter with none.
  useReadFailureToast(fields, 'Failed to load fields', declarationWords.failWording)
  return (
    <DocumentGenerateTab
      {...setup}
      failWording={declarationWords.failWording}
      library={{ templates, categories: declarationCategories, onFavourite: (t) => void star(t), savePlaceholderMap: sdaApi.savePlaceholderMap, onTemplateSaved: () => void reload(), unread: read.isError && !read.data }}
      fields={fields.data ?? []}
      previewTemplate={(templateId, draftHtml) => sdaApi.previewDeclaration({ matterId, templateId, draftHtml: sentDraft(draftHtml) })}
      generateFromTemplate={(templateId, draftHtml) => sdaApi.generateDeclaration({ matterId, templateId, draftHtml: sentDraft(draftHtml), actorProfileId: profileId })}
      custom={{
        startDraft: DEFAULT_CUSTOM_DRAFT,
        defaultTitle: 'Custom declaration',
        preview: (draftHtml) => sdaApi.previewCustomBlank({ matterId, draftHtml }),
        generate: (title, draftHtml) => sdaApi.generateCustomBlank({ matterId, title, draftHtml, actorProfileId: profileId }),
      }}
      onGenerated={onGenerated}
      renderGenerated={(declaration: GeneratedDeclaration) => (
        <>
          <DeclarationExports declaration={declaration} />
          <ExecutionForm declarationId={declaration.id} />
        </>
      )}
    />
  )
}
