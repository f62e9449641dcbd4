// The contract tool's reads through the query cache. The checks and the
// stamp duty estimate are keyed by what they are asked about, so an answer
// for an older version of the contract is never shown for a newer one.
import { keepPreviousData, useQuery } from '@tanstack/react-query'
import * as cfs from './api'
import type { MatterPayload } from './api'

export const contractKeys = {
  matter: (matterId: string) => ['cfs', 'matter', matterId] as const,
  templatePath: ['cfs', 'template-path'] as const,
  library: ['cfs', 'library'] as const,
  exports: (matterId: string) => ['cfs', 'exports', matterId] as const,
  validation: (data: MatterPayload | null) => ['cfs', 'validation', data] as const,
  preview: (matterId: string) => ['cfs', 'preview', matterId] as const,
  compare: (matterId: string) => ['cfs', 'compare', matterId] as const,
  placeholders: ['cfs', 'placeholders'] as const,
  stampDuty: (price: number, propertyType: string) => ['cfs', 'stamp-duty', price, propertyType] as const,
}

export function useValidation(data: MatterPayload | null) {
  return useQuery({
    queryKey: contractKeys.validation(data),
    queryFn: () => cfs.validateMatterData(data!),
    enabled: data !== null,
    placeholderData: keepPreviousData,
    retry: false,
  })
}

export function useTemplatePath() {
  return useQuery({ queryKey: contractKeys.templatePath, queryFn: cfs.getContractTemplatePath, refetchOnMount: 'always' })
}

export function useLibrary() {
  return useQuery({ queryKey: contractKeys.library, queryFn: cfs.listSpecialConditions })
}

export function useExports(matterId: string) {
  return useQuery({ queryKey: contractKeys.exports(matterId), queryFn: () => cfs.listExports(matterId), refetchOnMount: 'always' })
}

/** The indicative duty on a price above 0; nothing is stored. */
export function useStampDutyEstimate(price: number | null | undefined, propertyType: string) {
  const ask = typeof price === 'number' && price > 0
  return useQuery({
    queryKey: contractKeys.stampDuty(ask ? price : 0, propertyType),
    queryFn: () => cfs.calculateStampDuty(price!, propertyType, false),
    enabled: ask,
    retry: false,
    staleTime: Infinity,
  })
}
