// The builder's query keys and reads, shared by the workspace, preview and export pages.
import { useQuery } from '@tanstack/react-query'
import { getDefaultExportsPath, praTemplatesApi } from './api'

export const praKeys = {
  detail: (matterId: string) => ['pra-matter', matterId] as const,
  coverLetters: ['pra-custom-templates', 'cover_letter'] as const,
  defaultExportsPath: ['pra-default-exports-path'] as const,
}

export function useCoverLetters() {
  return useQuery({ queryKey: praKeys.coverLetters, queryFn: () => praTemplatesApi.list('cover_letter') })
}

export function useDefaultExportsPath() {
  return useQuery({ queryKey: praKeys.defaultExportsPath, queryFn: getDefaultExportsPath })
}
