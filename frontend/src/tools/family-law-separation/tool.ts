// The separation tool as the drafting screens show it: its id, name,
// commands, texts and the court documents of its export tab.
import { HeartHandshake } from 'lucide-react'
import type { DraftingTool } from '../../components/drafting/DraftContext'
import { workspaceTabs, type DraftScreen, type DraftTab, type DraftWords } from '../../components/drafting/model'
import { flsApi } from './api'
import CourtExports from './CourtExports'

/**
 * The separation workspace's tabs: the drafting screens in the will drafter's
 * order, under the separation tool's own names and addresses.
 */
const ownTabs: Partial<Record<DraftScreen, { id: string; label: string }>> = {
  wizard: { id: 'wizard', label: 'Separation wizard' },
  assets: { id: 'assets', label: 'Property & assets' },
  planning: { id: 'calculators', label: 'Calculators' },
  intestacy: { id: 'consent-order', label: 'Consent order' },
}
export const familyLawTabs: readonly DraftTab[] = workspaceTabs.map((t) => ({ ...t, ...ownTabs[t.screen] }))

const familyLawWords: DraftWords = {
  planning: {
    heading: 'Calculators',
    lines: ['Asset division and maintenance guideline estimators — practice aids only, not binding figures.', 'Lifetime gifts, trust structures and CAT planning summary.'],
  },
  intestacy: {
    heading: 'Consent order assistant',
    lines: [
      'Draft consent orders, pension adjustment orders, maintenance orders and parenting plans.',
      'Compare the parties’ position against the Succession Act 1965 intestacy rules if no valid will exists.',
    ],
  },
  preview: { heading: 'Separation document preview', text: 'Live preview of the merged document from the separation record as it stands.', link: 'Preview document' },
  guide: {
    heading: 'Family law drafting guide',
    text: 'How to use firm DOCX templates, the separation wizard and merge fields for separation agreements, consent orders and mediation referrals.',
    workflow: [
      'Complete the Separation wizard: the parties, children, arrangements and notes.',
      'Record Property & assets: the family home, pensions, accounts and other property.',
      'Run the Calculators for the asset and maintenance figures.',
      'Produce the consent order and the mediation referral from the Consent order tab.',
      'Preview and Generate the agreement or letters, then complete the Execution checklist.',
    ],
  },
}

export const familyLaw: DraftingTool = {
  id: 'family-law-separation',
  name: 'Family Law',
  idPrefix: 'fls',
  api: flsApi,
  icon: HeartHandshake,
  customBlank: { heading: 'SEPARATION DOCUMENT', person: 'Applicant' },
  hubText: 'Draft separation agreements, consent orders and mediation referrals from the firm’s templates.',
  disclaimer:
    'This tool assists with drafting separation agreements and consent orders under Irish family law for educational purposes only. All documents, calculations and risk assessments must be reviewed by a qualified solicitor. Generated content does not constitute legal advice and is not a substitute for professional family law advice.',
  ExportExtras: CourtExports,
  IntestacyExtras: CourtExports,
  tabs: familyLawTabs,
  // Addresses of the shared screens' own names still open them.
  tabAliases: { planning: 'planning', intestacy: 'intestacy', audit: 'audit' },
  words: familyLawWords,
}
