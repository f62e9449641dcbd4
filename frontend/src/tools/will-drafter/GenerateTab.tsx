// The will Generate tab: the shared one, given the will drafter's commands
// and words. The draft is stored first: the documents are merged from it.
import { useQueryClient } from '@tanstack/react-query'
import { GenerateTab as DocumentGenerateTab, type GenerateTabProps } from '../../components/tool/documents'
import { wdApi, type GeneratedDocument } from './api'
import { categories, CUSTOM_BLANK_START, generatedKey, sentDraft, useFavourite, useMatterFields, useWdTemplates } from './documents'
import { DocumentExportButtons } from './exportButtons'
import { TOOL_ID } from './model'
import { useWd } from './WdContext'

const setup: Pick<GenerateTabProps<never, never>, 'toolId' | 'prefix' | 'words'> = {
  toolId: TOOL_ID,
  prefix: 'wd',
  words: {
    noun: 'document',
    templateEditorLabel: 'Draft',
    customTab: 'Custom blank',
    customTitleLabel: 'Document title',
    customTitlePlaceholder: 'e.g. Letter to executors',
    customEditorLabel: 'Custom document',
    customGenerateLabel: 'Generate custom document',
  },
}

export default function GenerateTab() {
  const { matterId, actor, saveNow, refreshDetail } = useWd()
  const queryClient = useQueryClient()
  const { query } = useWdTemplates()
  const favourite = useFavourite()
  const fields = useMatterFields(matterId)
  const generated = async () => {
    await queryClient.invalidateQueries({ queryKey: generatedKey(matterId) })
    await refreshDetail()
  }
  return (
    <DocumentGenerateTab
      {...setup}
      library={{ templates: query.data ?? [], categories, onFavourite: (t) => void favourite(t), savePlaceholderMap: wdApi.savePlaceholderMap, onTemplateSaved: () => void query.refetch() }}
      fields={fields.data ?? []}
      previewTemplate={(templateId, draftHtml) => wdApi.previewDocument(matterId, templateId, sentDraft(draftHtml))}
      generateFromTemplate={async (templateId, draftHtml) => {
        await saveNow()
        return wdApi.generateDocument({ matter_id: matterId, template_id: templateId, draft_html: sentDraft(draftHtml), actor_profile_id: actor })
      }}
      custom={{
        startDraft: CUSTOM_BLANK_START,
        defaultTitle: 'Custom document',
        preview: (draftHtml) => wdApi.previewCustomBlank(matterId, draftHtml),
        generate: async (title, draftHtml) => {
          await saveNow()
          return wdApi.generateCustomBlank({ matter_id: matterId, title, draft_html: draftHtml, actor_profile_id: actor })
        },
      }}
      onGenerated={generated}
      renderGenerated={(document: GeneratedDocument) => <DocumentExportButtons document={document} />}
    />
  )
}
