// What the will document screens share: the library as the signed-in
// profile sees it, the matter's merge fields and the shared components'
// view of the tool.
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { useSession } from '../../providers/ProfileProvider'
import { wdApi, type WdTemplate } from './api'
import { templateCategories, TOOL_ID } from './model'

export const categories = templateCategories.map(({ id, label }) => ({ id, label }))

export const templatesKey = (profileId: string | null) => [TOOL_ID, 'templates', profileId]

export function useWdTemplates() {
  const session = useSession()
  const profileId = session?.profileId ?? null
  const query = useQuery({ queryKey: templatesKey(profileId), queryFn: () => wdApi.listTemplates(profileId) })
  return { profileId, query, key: templatesKey(profileId) }
}

/** Starring is for a signed-in profile only; the list is read again after. */
export function useFavourite() {
  const queryClient = useQueryClient()
  const { key, profileId } = useWdTemplates()
  return async (t: WdTemplate) => {
    if (!profileId) return
    try {
      await wdApi.toggleFavourite(profileId, t.id)
      await queryClient.invalidateQueries({ queryKey: key })
    } catch (e) {
      toast.error(e instanceof Error ? e.message : String(e))
    }
  }
}

export function useMatterFields(matterId: string | null | undefined) {
  return useQuery({
    queryKey: [TOOL_ID, 'fields', matterId],
    queryFn: () => wdApi.listAvailableFields(matterId!),
    enabled: !!matterId,
    retry: false,
  })
}

export const generatedKey = (matterId: string) => [TOOL_ID, 'generated', matterId]

export const editorClient = {
  updateTemplateBody: wdApi.updateTemplateBody,
  savePlaceholderMap: wdApi.savePlaceholderMap,
  listPlaceholderCatalog: wdApi.listPlaceholderCatalog,
}

/** An editor left empty sends no draft: the template's own text is used. */
export const sentDraft = (html: string) => (html === '' || html === '<br>' ? null : html)

export const CUSTOM_BLANK_START = [
  '<p><strong>WILL AND ESTATE DOCUMENT</strong></p>', '<p><br></p>', '<p>Testator: {{testator_name}}</p>',
  '<p>Address: {{testator_address}}</p>', '<p>Matter: {{matter_reference}}</p>', '<p><br></p>', '<p>{{signature_block}}</p>',
].join('')
