// The builder's query keys and reads, shared by the workspace, preview and export pages.
import { useQuery } from '@tanstack/react-query'
import { getDefaultExportsPath, praApi, praTemplatesApi } from './api'

export const praKeys = {
  detail: (matterId: string) => ['pra-matter', matterId] as const,
  coverLetters: ['pra-custom-templates', 'cover_letter'] as const,
  defaultExportsPath: ['pra-default-exports-path'] as const,
}

export function usePraDetail(matterId: string) {
  return useQuery({ queryKey: praKeys.detail(matterId), queryFn: () => praApi.getDetail(matterId), enabled: !!matterId, staleTime: 30_000 })
}

export function useCoverLetters() {
  return useQuery({ queryKey: praKeys.coverLetters, queryFn: () => praTemplatesApi.list('cover_letter') })
}

export function useDefaultExportsPath() {
  return useQuery({ queryKey: praKeys.defaultExportsPath, queryFn: getDefaultExportsPath })
}
