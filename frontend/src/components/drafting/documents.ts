// What the will document screens share: the library as the signed-in
// profile sees it, the matter's merge fields and the shared components'
// view of the tool.
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toggleStar } from '../tool/templates/favourite'
import { useSession } from '../../providers/ProfileProvider'
import type { WdTemplate } from './records'
import { templateCategories } from './model'
import { useDraftTool } from './DraftContext'

export const categories = templateCategories.map(({ id, label }) => ({ id, label }))

export const templatesKey = (toolId: string, profileId: string | null) => [toolId, 'templates', profileId]

export function useWdTemplates() {
  const session = useSession()
  const { api, id } = useDraftTool()
  const profileId = session?.profileId ?? null
  const query = useQuery({ queryKey: templatesKey(id, profileId), queryFn: () => api.listTemplates(profileId) })
  return { profileId, query, key: templatesKey(id, profileId) }
}

/**
 * Starring is for a signed-in profile only; the list is read again after. A
 * refusal says the back end's reason, as the drafting screens' failures do.
 */
export function useFavourite() {
  const queryClient = useQueryClient()
  const { api } = useDraftTool()
  const { key, profileId } = useWdTemplates()
  return (t: WdTemplate) => toggleStar(profileId, t.id, api.toggleFavourite, () => queryClient.invalidateQueries({ queryKey: key }), 'reason')
}

/** The matter's merge fields, read again each time a tab showing them opens:
 *  values kept from an earlier visit would miss the draft's edits since. */
export function useMatterFields(matterId: string | null | undefined) {
  const { api, id } = useDraftTool()
  return useQuery({
    queryKey: [id, 'fields', matterId],
    queryFn: () => api.listAvailableFields(matterId!),
    enabled: !!matterId,
    retry: false,
    refetchOnMount: 'always',
  })
}

export const generatedKey = (toolId: string, matterId: string) => [toolId, 'generated', matterId]

export function useEditorClient() {
  const { api } = useDraftTool()
  return { updateTemplateBody: api.updateTemplateBody, savePlaceholderMap: api.savePlaceholderMap, listPlaceholderCatalog: api.listPlaceholderCatalog }
}

/** The once-off editor's first text; the separation tool starts from the will drafter's too. */
export const customBlankStart = [
  '<p><strong>WILL / ESTATE PLANNING DOCUMENT</strong></p>', '<p><br></p>', '<p>Re: {{testator_name}}</p>',
  '<p>Address: {{testator_address}}</p>', '<p>Matter: {{matter_reference}}</p>', '<p><br></p>', '<p>{{document_body}}</p>',
  '<p><br></p>', '<p>{{signature_block}}</p>', '<p><br></p>', '<p>{{authorised_signatory}}</p>',
].join('')
