// The intake's reads through the query cache. The evaluation and the
// duplicate check are keyed by the document itself, so each version of it is
// asked once and an answer for an older version is never shown for a newer one.
import { keepPreviousData, useQuery } from '@tanstack/react-query'
import * as intake from './api'
import type { IntakeDetail } from './api'

export const intakeKeys = {
  templates: ['intake', 'templates'] as const,
  drafts: (profileId: string) => ['intake', 'drafts', profileId] as const,
  draft: (draftId: string) => ['intake', 'draft', draftId] as const,
  detail: (matterId: string) => ['intake', 'detail', matterId] as const,
  preview: (matterId: string) => ['intake', 'preview', matterId] as const,
  versions: (matterId: string) => ['intake', 'versions', matterId] as const,
  clientSearch: (profileId: string, text: string) => ['intake', 'client-search', profileId, text] as const,
  evaluation: (detail: IntakeDetail | null) => ['intake', 'evaluation', detail] as const,
  duplicates: (detail: IntakeDetail | null) => ['intake', 'duplicates', detail] as const,
}

export function useIntakeTemplates() {
  return useQuery({ queryKey: intakeKeys.templates, queryFn: intake.listTemplates })
}

/** The risk evaluation of the document as it stands; the last one stays shown while the next is asked. */
export function useIntakeEvaluation(detail: IntakeDetail | null, enabled = true) {
  return useQuery({
    queryKey: intakeKeys.evaluation(detail),
    queryFn: () => intake.evaluate(detail!),
    enabled: enabled && detail !== null,
    placeholderData: keepPreviousData,
    retry: false,
  })
}

/**
 * The evaluation to show and the failure to say: none shown while the last
 * asking failed, since an earlier answer (for this version or the one before
 * an edit) kept on screen would read as the intake's evaluation now.
 */
export function useRiskAssessment(detail: IntakeDetail | null, enabled = true) {
  const query = useIntakeEvaluation(detail, enabled)
  const failure = query.isError ? query.error : null
  return { query, failure, evaluation: failure == null ? query.data ?? null : null }
}

export function useIntakeDuplicates(detail: IntakeDetail | null, enabled = true) {
  return useQuery({
    queryKey: intakeKeys.duplicates(detail),
    queryFn: () => intake.checkDuplicates(detail!),
    enabled: enabled && detail !== null,
    placeholderData: keepPreviousData,
    retry: false,
  })
}
