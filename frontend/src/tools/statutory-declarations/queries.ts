// The declarations screens' cached reads: the template library of the
// signed-in profile (with its stars) and the matter's merge fields.
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toggleStar } from '../../components/tool/templates/favourite'
import { readEachOpening, readSinceOpening } from '../../lib/readOnOpening'
import { useProfile } from '../../providers/ProfileProvider'
import { sdaApi, type FieldEntry, type SdaTemplate } from './api'
import { declarationWords } from './rules'

export function templatesKey(profileId: string | null) {
  return ['sda-templates', profileId] as const
}

/**
 * The matter's fields, read each time a tab showing them opens (a failed load
 * is the query's error, never a matter with none). Only what was read since
 * the tab opened is given: a copy kept from an earlier visit would offer the
 * values the matter had before it was edited elsewhere.
 */
export function useMatterFields(matterId: string | null) {
  const query = useQuery<FieldEntry[]>({
    queryKey: ['sda-fields', matterId],
    queryFn: () => sdaApi.listAvailableFields(matterId!),
    enabled: !!matterId,
    retry: false,
    ...readEachOpening,
  })
  return { ...query, data: readSinceOpening(query) }
}

/** The template list with its category filter and stars, for the current profile. */
export function useTemplateLibrary() {
  const { session } = useProfile()
  const profileId = session?.profileId ?? null
  const queryClient = useQueryClient()
  const templates = useQuery({ queryKey: templatesKey(profileId), queryFn: () => sdaApi.listTemplates(profileId) })
  const reload = () => queryClient.invalidateQueries({ queryKey: templatesKey(profileId) })
  const star = (t: SdaTemplate) => toggleStar(profileId, t.id, sdaApi.toggleFavourite, reload, declarationWords.failWording)
  return { templates: templates.data ?? [], read: templates, reload, star }
}
