// The separation tool as the drafting screens show it: its id, name,
// commands, texts and the court documents of its export tab.
import { HeartHandshake } from 'lucide-react'
import type { DraftingTool } from '../../components/drafting/DraftContext'
import { flsApi } from './api'
import CourtExports from './CourtExports'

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
  emptyPackage: true,
}
