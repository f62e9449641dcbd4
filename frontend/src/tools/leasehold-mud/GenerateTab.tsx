// The leasehold Generate tab: the shared one, given the leasehold commands
// and words. An editor left empty sends no draft (the template's own text).
import { GenerateTab as DocumentGenerateTab, sentDraft, type GenerateTabProps } from '../../components/tool/documents'
import { useSession } from '../../providers/ProfileProvider'
import { lmudApi, type GeneratedDocument } from './api'
import { categories, CUSTOM_BLANK_START, useFavourite, useLmudTemplates, useMatterFields } from './documents'
import { DocumentExportButtons } from './exportButtons'
import { TOOL_ID } from './model'
import type { TabProps } from './tabs'
import { useReadFailureToast } from '../../lib/useReadFailure'

// What the tab shows of this tool: its id in the address, its ids and its words.
const setup: Pick<GenerateTabProps<never, never>, 'toolId' | 'prefix' | 'words' | 'failWording'> = {
  toolId: TOOL_ID,
  // A failed preview or generation says its own words, never the back end's.
  failWording: 'fixed-own',
  prefix: 'lmud',
  words: {
    noun: 'document',
    templateEditorLabel: 'Draft',
    customTab: 'Custom blank',
    customTitleLabel: 'Document title',
    customTitlePlaceholder: 'e.g. Deed of covenant — Unit 12',
    customEditorLabel: 'Custom document',
    customGenerateLabel: 'Generate custom document',
  },
}

export function GenerateTab({ matterId, reload, saveWaitingEdit }: TabProps) {
  const session = useSession()
  const actor = session?.profileId ?? null
  const { query } = useLmudTemplates()
  // A library that could not be read is said so (in the tool's own words),
  // never shown as one with no document types.
  useReadFailureToast(query, 'Failed to load templates', 'fixed')
  const favourite = useFavourite()
  const fields = useMatterFields(matterId)
  // Fields that could not be read are said so, never offered as a matter with none.
  useReadFailureToast(fields, 'Failed to load fields', 'fixed')
  return (
    <DocumentGenerateTab
      {...setup}
      library={{ templates: query.data ?? [], categories, onFavourite: (t) => void favourite(t), savePlaceholderMap: lmudApi.savePlaceholderMap, onTemplateSaved: () => void query.refetch(), unread: query.isError && !query.data }}
      fields={fields.data ?? []}
      previewTemplate={(templateId, draftHtml) => lmudApi.previewDocument(matterId, templateId, sentDraft(draftHtml))}
      // A document is made from the stored record and the reload after it
      // replaces the working copy: an edit still waiting is stored first.
      generateFromTemplate={async (templateId, draftHtml) => { await saveWaitingEdit(); return lmudApi.generateDocument({ matter_id: matterId, template_id: templateId, draft_html: sentDraft(draftHtml), actor_profile_id: actor }) }}
      custom={{
        startDraft: CUSTOM_BLANK_START,
        defaultTitle: 'Custom document',
        preview: (draftHtml) => lmudApi.previewCustomBlank(matterId, draftHtml),
        generate: async (title, draftHtml) => { await saveWaitingEdit(); return lmudApi.generateCustomBlank({ matter_id: matterId, title, draft_html: draftHtml, actor_profile_id: actor }) },
      }}
      onGenerated={reload}
      renderGenerated={(document: GeneratedDocument) => <DocumentExportButtons document={document} />}
    />
  )
}
