// The amber notice a template tool shows above its screens. An empty text is
// shown empty: a firm that cleared its disclaimer sees what it saved.
import { LegalDisclaimer } from '../../common'

export function DisclaimerBanner({ text, defaultText }: { text?: string | null; defaultText: string }) {
  return <LegalDisclaimer text={text ?? defaultText} />
}
