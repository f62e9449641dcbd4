// One register template in the shared customiser: its text, the firm's Word
// file, the placeholder mapping and restore, each stored through the tool's
// own commands; the answer replaces the template in the cached list.
import type { ReactNode } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import TemplateCustomizerShell from '../tool/TemplateCustomizerShell'
import { shippedBodyOf, templateVersionsKey, templateView, useShippedBody, type TemplateView } from './documents'
import type { DefectRegisterKit } from './kit'
import type { AvailableField, RegisterTemplate, TemplateVersion } from './types'

/** The merge fields the tool's templates may name, read once. */
export function useRegisterFields(kit: DefectRegisterKit) {
  return useQuery({ queryKey: [`${kit.mark}-fields`], queryFn: kit.api.listAvailableFields, staleTime: Infinity })
}

export interface RegisterTemplateEditorProps {
  kit: DefectRegisterKit
  template: RegisterTemplate
  /** The cached list's key (useRegisterTemplates). */
  listKey: unknown[]
  fields: AvailableField[]
  categoryLabel: string
  matterId: string
  onUpdated: (t: TemplateView) => void
  /** The list is read again after each change, not only patched. */
  refetchList?: boolean
  footer: ReactNode
}

export function RegisterTemplateEditor({ kit, template, listKey, fields, categoryLabel, matterId, onUpdated, refetchList = false, footer }: RegisterTemplateEditorProps) {
  const queryClient = useQueryClient()
  const shipped = useShippedBody(kit, template.id)
  const updated = async (t: RegisterTemplate): Promise<TemplateView> => {
    // A first edit writes the snapshot that holds the shipped text: it is read
    // again before the answer is shown, or a restore just after would still
    // read as the firm's own text.
    const versionsKey = templateVersionsKey(kit, t.id)
    await queryClient.invalidateQueries({ queryKey: versionsKey })
    queryClient.setQueryData<RegisterTemplate[]>(listKey, (old) => (old ?? []).map((x) => (x.id === t.id ? t : x)))
    if (refetchList) void queryClient.invalidateQueries({ queryKey: [`${kit.mark}-templates`] })
    const versions = queryClient.getQueryData<TemplateVersion[]>(versionsKey)
    return templateView(t, versions ? shippedBodyOf(versions) : undefined)
  }
  return (
    <TemplateCustomizerShell<TemplateView>
      template={templateView(template, shipped)}
      fields={fields}
      categoryLabel={categoryLabel}
      matterId={matterId}
      uploadViaHub={false}
      onUpdated={onUpdated}
      actions={{
        replaceDocx: async (fileName, base64) => updated((await kit.api.replaceTemplateDocx(template.id, fileName, base64)).template),
        saveBody: async (body) => updated(await kit.api.updateTemplateBody(template.id, body)),
        restoreDefault: async () => updated(await kit.api.restoreTemplateDefault(template.id)),
        savePlaceholderMap: async (map) => updated(await kit.api.savePlaceholderMap(template.id, map)),
      }}
      footer={footer}
    />
  )
}
