// What the document screens share: the template list of the signed-in
// profile, the matter's fields and the shared components' view of the tool.
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { useSession } from '../../providers/ProfileProvider'
import { lmudApi, type LmudTemplate } from './api'
import { leaseholdWords, templateCategories, TOOL_ID } from './model'
import { toggleStar } from '../../components/tool/templates/favourite'

export const categories = templateCategories.map(([id, label]) => ({ id, label }))

export const templatesKey = (profileId: string | null) => [TOOL_ID, 'templates', profileId]

export function useLmudTemplates() {
  const session = useSession()
  const profileId = session?.profileId ?? null
  const query = useQuery({ queryKey: templatesKey(profileId), queryFn: () => lmudApi.listTemplates(profileId) })
  return { profileId, query, key: templatesKey(profileId) }
}

/**
 * Starring is for a signed-in profile only; the list is read again after. A
 * refusal is told in the screen's own words, as every leasehold action is.
 */
export function useFavourite() {
  const queryClient = useQueryClient()
  const { key, profileId } = useLmudTemplates()
  return (t: LmudTemplate) =>
    toggleStar(profileId, t.id, lmudApi.toggleFavourite, () => queryClient.invalidateQueries({ queryKey: key }), leaseholdWords.failWording)
}

export function useMatterFields(matterId: string | null | undefined) {
  return useQuery({
    queryKey: [TOOL_ID, 'fields', matterId],
    queryFn: () => lmudApi.listAvailableFields(matterId!),
    enabled: !!matterId,
    retry: false,
  })
}

export const editorClient = {
  updateTemplateBody: lmudApi.updateTemplateBody,
  savePlaceholderMap: lmudApi.savePlaceholderMap,
  listPlaceholderCatalog: lmudApi.listPlaceholderCatalog,
}

export const CUSTOM_BLANK_START = [
  '<p><strong>LEASEHOLD / MUD DOCUMENT</strong></p>', '<p><br></p>', '<p>Re: {{property_address}}</p>',
  '<p>Development: {{development_name}}</p>', '<p>Unit: {{unit_number}}</p>', '<p><br></p>', '<p>{{document_body}}</p>',
  '<p><br></p>', '<p>{{signature_block}}</p>', '<p><br></p>', '<p>{{authorised_signatory}}</p>',
].join('')
