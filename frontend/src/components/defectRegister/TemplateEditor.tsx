// One register template in the shared customiser: its text, the firm's Word
// file, the placeholder mapping and restore, each stored through the tool's
// own commands; the answer replaces the template in the cached list.
import type { ReactNode } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import TemplateCustomizerShell from '../tool/TemplateCustomizerShell'
import { templateView, type TemplateView } from './documents'
import type { DefectRegisterKit } from './kit'
import type { AvailableField, RegisterTemplate } from './types'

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
  const updated = (t: RegisterTemplate): TemplateView => {
    queryClient.setQueryData<RegisterTemplate[]>(listKey, (old) => (old ?? []).map((x) => (x.id === t.id ? t : x)))
    if (refetchList) void queryClient.invalidateQueries({ queryKey: [`${kit.mark}-templates`] })
    return templateView(t)
  }
  return (
    <TemplateCustomizerShell<TemplateView>
      template={templateView(template)}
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
