// The shared template components bound to the letters tool.
import { DisclaimerBanner } from '../../components/tool/templates/DisclaimerBanner'
import { ExportButtons } from '../../components/tool/templates/ExportButtons'
import type { GeneratedLetter } from './api'
import { exportLetterFile, LETTERS_DISCLAIMER } from './model'

export function LettersDisclaimer({ text }: { text?: string | null }) {
  return <DisclaimerBanner text={text} defaultText={LETTERS_DISCLAIMER} />
}

export function LetterExportActions({ letter, compact = false }: { letter: GeneratedLetter; compact?: boolean }) {
  // A refused save shows the back end's words (through the shared export
  // toast); a refused open or reveal says its own.
  return <ExportButtons document={letter} exportFile={exportLetterFile} compact={compact} openFailure="fixed-own" />
}

/** A matter's workspace tab, with the letters tool named and further query parameters. */
export function tabHref(matterId: string, tab: string, extra: Record<string, string> = {}): string {
  const params = new URLSearchParams({ tool: 'letters-notices', ...extra })
  return `/matters/${matterId}/${tab}?${params.toString()}`
}
