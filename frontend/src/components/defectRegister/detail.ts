// A matter's register as the pages beside its workspace read it (the matter
// hub's risk card): under the workspace's own key and through its fence, so a
// defect added, resolved or saved there shows on the hub at once, never the
// copy from before the change.
import { useQuery } from '@tanstack/react-query'
import { toolDocumentMeta } from '../../lib/toolDocumentQueries'
import { readToolDocument } from '../tool/useToolDocument'
import type { DefectRegisterKit } from './kit'
import type { RegisterDetail } from './types'

export const detailKey = (kit: DefectRegisterKit, matterId: string) => [kit.toolId, matterId]

export function useRegisterDetail<D extends RegisterDetail>(kit: DefectRegisterKit<D>, matterId: string, enabled: boolean) {
  const queryKey = detailKey(kit, matterId)
  return useQuery({ queryKey, queryFn: () => readToolDocument(queryKey, () => kit.api.getDetail(matterId)), enabled, meta: toolDocumentMeta, retry: false })
}
