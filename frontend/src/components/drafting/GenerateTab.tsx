// The will Generate tab: the shared one, given the will drafter's commands
// and words. The draft is stored first: the documents are merged from it.
import { useMemo } from 'react'
import { useQueryClient } from '@tanstack/react-query'
import { GenerateTab as DocumentGenerateTab, sentDraft, type GenerateTabProps } from '../tool/documents'
import type { GeneratedDocument } from './records'
import { categories, customBlankStart, generatedKey, useFavourite, useMatterFields, useWdTemplates } from './documents'
import { DocumentExportButtons } from './exportButtons'
import { useDraftTool, useDraftWords, useWd } from './DraftContext'
import { useReadFailureToast } from '../../lib/useReadFailure'

const generateWords: Omit<GenerateTabProps<never, never>['words'], 'previewTitle' | 'docxNote'> = {
  noun: 'document',
  templateEditorLabel: 'Draft',
  customTab: 'Custom blank',
  customTitleLabel: 'Document title',
  customTitlePlaceholder: 'e.g. Deed of covenant — Unit 12',
  customEditorLabel: 'Custom document',
  customGenerateLabel: 'Generate custom document',
}

export default function GenerateTab() {
  const { matterId, actor, saveWaitingEdit, refreshDetail } = useWd()
  const tool = useDraftTool()
  const { preview, docxNote } = useDraftWords()
  const words = useMemo(() => ({ ...generateWords, previewTitle: preview.frame, docxNote }), [preview.frame, docxNote])
  const queryClient = useQueryClient()
  const { query } = useWdTemplates()
  // A library that could not be read is said so, never shown as one with no document types.
  useReadFailureToast(query, 'Failed to load templates', 'reason')
  const favourite = useFavourite()
  const fields = useMatterFields(matterId)
  // Fields that could not be read are said so, never offered as a matter with none.
  useReadFailureToast(fields, 'Failed to load fields', 'reason')
  const generated = async () => {
    await queryClient.invalidateQueries({ queryKey: generatedKey(tool.id, matterId) })
    // The command answers the document made, not the draft: the draft is read
    // again, and a read failing then is the workspace's, not the generate's.
    await refreshDetail(null)
  }
  return (
    <DocumentGenerateTab
      toolId={tool.id}
      prefix={tool.idPrefix}
      words={words}
      failWording="reason"
      library={{ templates: query.data ?? [], categories, onFavourite: (t) => void favourite(t), savePlaceholderMap: tool.api.savePlaceholderMap, onTemplateSaved: () => void query.refetch(), unread: query.isError && !query.data }}
      fields={fields.data ?? []}
      previewTemplate={(templateId, draftHtml) => tool.api.previewDocument(matterId, templateId, sentDraft(draftHtml))}
      generateFromTemplate={async (templateId, draftHtml) => {
        await saveWaitingEdit()
        return tool.api.generateDocument({ matter_id: matterId, template_id: templateId, draft_html: sentDraft(draftHtml), actor_profile_id: actor })
      }}
      custom={{
        startDraft: customBlankStart,
        defaultTitle: 'Custom document',
        preview: (draftHtml) => tool.api.previewCustomBlank(matterId, draftHtml),
        generate: async (title, draftHtml) => {
          await saveWaitingEdit()
          return tool.api.generateCustomBlank({ matter_id: matterId, title, draft_html: draftHtml, actor_profile_id: actor })
        },
      }}
      onGenerated={generated}
      renderGenerated={(document: GeneratedDocument) => <DocumentExportButtons document={document} />}
    />
  )
}
