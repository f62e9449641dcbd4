// The will drafter as the drafting screens show it: its id, name, commands and texts.
import { FilePenLine } from 'lucide-react'
import type { DraftingTool } from '../../components/drafting/DraftContext'
import { wdApi } from './api'

export const willDrafter: DraftingTool = {
  id: 'will-drafter',
  name: 'Will Drafter',
  idPrefix: 'wd',
  api: wdApi,
  icon: FilePenLine,
  customBlank: { heading: 'WILL / ESTATE PLANNING DOCUMENT', person: 'Re' },
  hubText: 'Draft Irish wills and estate planning documents from the firm’s templates.',
  disclaimer:
    'This tool assists with will drafting and estate planning under Irish law for educational purposes only. All documents, planning notes and calculations must be reviewed by a qualified solicitor. Generated content does not constitute legal advice and is not a substitute for professional wills and estate planning advice.',
  // The audit trail's earlier address.
  tabAliases: { audit: 'audit' },
}
