// The register's template library and archive as the signed-in profile
// reads them, and a template as the library list shows it.
import { useQuery } from '@tanstack/react-query'
import { useSession } from '../../providers/ProfileProvider'
import type { DefectRegisterKit } from './kit'
import type { ArchiveFilter, RegisterTemplate, TemplateVersion } from './types'

export type TemplateView = RegisterTemplate & { is_customised: boolean; customisation_status: string | null }

/**
 * A template as the library shows it. The register's records carry no
 * customisation mark: a text template is the firm's own while its body
 * differs from the shipped text, which the back end keeps in the
 * "tollbrae_default" snapshot written before the first edit (so a restored
 * template reads as shipped again, whatever its version). Until that text is
 * known, or when the template has no such snapshot, any version past the
 * first counts as an edit.
 */
export const templateView = (t: RegisterTemplate, shippedBody?: string | null): TemplateView => ({
  ...t,
  is_customised: t.source_type !== 'builtin_text' || (shippedBody == null ? t.version_number > 1 : t.body_template !== shippedBody),
  customisation_status: t.source_type === 'uploaded_docx' ? 'firm_docx' : null,
})

/**
 * The shipped text of a template from its snapshots (newest first, as the back
 * end lists them): the body of the oldest "tollbrae_default" one, which the
 * first edit or Word file replacement wrote; null when there is none or it
 * cannot be read.
 */
export function shippedBodyOf(versions: readonly TemplateVersion[]): string | null {
  const first = versions.filter((v) => v.label === 'tollbrae_default').at(-1)
  if (!first) return null
  try {
    const body = (JSON.parse(first.snapshot_json) as { body_template?: unknown }).body_template
    return typeof body === 'string' ? body : null
  } catch {
    return null
  }
}

/** The key of a template's snapshots in the query cache. */
export const templateVersionsKey = (kit: DefectRegisterKit, templateId: string) => [`${kit.mark}-template-versions`, templateId]

/** A template's shipped text (`shippedBodyOf`); undefined while it is read or when the read failed. */
export function useShippedBody(kit: DefectRegisterKit, templateId: string): string | null | undefined {
  const versions = useQuery({ queryKey: templateVersionsKey(kit, templateId), queryFn: () => kit.api.listTemplateVersions(templateId), retry: false })
  return versions.data ? shippedBodyOf(versions.data) : undefined
}

export function useRegisterTemplates(kit: DefectRegisterKit) {
  const session = useSession()
  const profileId = session?.profileId ?? null
  const key = [`${kit.mark}-templates`, profileId]
  return { key, query: useQuery({ queryKey: key, queryFn: () => kit.api.listTemplates(profileId), enabled: !kit.templatesNeedViewer || !!session }) }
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
