// The letters Generate tab: the shared one, given the letters commands and
// words. The drafts are the workspace's, kept with the matter, so a letter
// typed here is still there after leaving the tab or the page.
import { useQuery } from '@tanstack/react-query'
import { GenerateTab as DocumentGenerateTab, sentDraft, type GenerateTabProps } from '../../components/tool/documents'
import { useProfile } from '../../providers/ProfileProvider'
import { lettersApi, type GeneratedLetter } from './api'
import { useLng } from './LngContext'
import { LETTER_CATEGORIES, LETTERS_TOOL_ID, lettersWords, ONCE_OFF_STARTING_DRAFT, onceOffTitle, useLngTemplates } from './model'
import { LetterExportActions } from './parts'
import { useReadFailureToast } from '../../lib/useReadFailure'

// What the tab shows of this tool: its id in the address, its ids and its words.
const setup: Pick<GenerateTabProps<never, never>, 'toolId' | 'prefix' | 'words' | 'failWording'> = {
  toolId: LETTERS_TOOL_ID,
  // A refused preview, generation or mapping says the tool's own words; a
  // failure raised in the page its own message.
  failWording: lettersWords.failWording,
  prefix: 'lng',
  words: {
    noun: 'letter',
    templateEditorLabel: 'Letter text',
    choosePrompt: 'Select a letter type to start.',
    customTab: 'Once-off letter',
    customTitleLabel: 'Letter title',
    customTitlePlaceholder: 'e.g. Letter to vendor re access',
    customEditorLabel: 'Once-off letter text',
    customGenerateLabel: 'Generate once-off letter',
  },
}

export function GenerateTab() {
  const { matterId, refresh, drafts } = useLng()
  const { session } = useProfile()
  const profileId = session?.profileId ?? null
  const templates = useLngTemplates(profileId)
  // A library that could not be read is said so, never shown as one with no letter types.
  useReadFailureToast(templates, 'Failed to load templates', lettersWords.failWording)
  const fields = useQuery({ queryKey: ['lng-fields', matterId], queryFn: () => lettersApi.listAvailableFields(matterId), retry: false })
  // Fields that could not be read are said so (in the tool's own words),
  // never offered as a matter with none.
  useReadFailureToast(fields, 'Failed to load fields', lettersWords.failWording)

  async function star(templateId: string) {
    if (!profileId) return
    try {
      await lettersApi.toggleFavourite(profileId, templateId)
      await templates.refetch()
    } catch {
      // A failed star changes nothing on screen.
    }
  }

  return (
    <DocumentGenerateTab
      {...setup}
      library={{ templates: templates.data ?? [], categories: LETTER_CATEGORIES, onFavourite: (t) => void star(t.id), savePlaceholderMap: lettersApi.savePlaceholderMap, onTemplateSaved: () => void templates.refetch(), unread: templates.isError && !templates.data }}
      fields={fields.data ?? []}
      previewTemplate={(templateId, draftHtml) => lettersApi.previewLetter({ matterId, templateId, draftHtml: sentDraft(draftHtml) })}
      generateFromTemplate={(templateId, draftHtml) => lettersApi.generateLetter({ matterId, templateId, draftHtml: sentDraft(draftHtml), actorProfileId: profileId })}
      custom={{
        startDraft: ONCE_OFF_STARTING_DRAFT,
        defaultTitle: onceOffTitle(''),
        preview: (draftHtml) => lettersApi.previewOnceOff({ matterId, draftHtml }),
        generate: (title, draftHtml) => lettersApi.generateOnceOff({ matterId, title: onceOffTitle(title), draftHtml, actorProfileId: profileId }),
      }}
      onGenerated={() => void refresh()}
      renderGenerated={(letter: GeneratedLetter) => <LetterExportActions letter={letter} />}
      drafts={drafts}
    />
  )
}
