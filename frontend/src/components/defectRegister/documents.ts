// The register's template library and archive as the signed-in profile
// reads them, and a template as the library list shows it.
import { useQuery } from '@tanstack/react-query'
import { useSession } from '../../providers/ProfileProvider'
import type { DefectRegisterKit } from './kit'
import type { ArchiveFilter, RegisterTemplate } from './types'

export type TemplateView = RegisterTemplate & { is_customised: boolean; customisation_status: string | null }
export const templateView = (t: RegisterTemplate): TemplateView => ({
  ...t, is_customised: t.source_type !== 'builtin_text' || t.version_number > 1, customisation_status: t.source_type === 'uploaded_docx' ? 'firm_docx' : null,
})

export function useRegisterTemplates(kit: DefectRegisterKit) {
  const session = useSession()
  const profileId = session?.profileId ?? null
  const key = [`${kit.mark}-templates`, profileId]
  return { key, query: useQuery({ queryKey: key, queryFn: () => kit.api.listTemplates(profileId) }) }
}

/** The archive search as the signed-in profile sees it. */
export function useRegisterArchive(kit: DefectRegisterKit, filter: ArchiveFilter) {
  const session = useSession()
  const profileId = session?.profileId ?? null
  const isMaster = session?.isMaster ?? false
  return useQuery({
    queryKey: [`${kit.mark}-archive`, filter, profileId, isMaster],
    queryFn: () => kit.searchArchive(filter, { profileId, isMaster }),
    enabled: !!session,
    ...(kit.archiveRetried ? {} : { retry: false }),
  })
}
