// The will drafter as the drafting screens show it: its id, name, commands and texts.
import { FilePenLine } from 'lucide-react'
import type { DraftingTool } from '../../components/drafting/DraftContext'
import { templateGenerateStep } from '../../components/tool/templates/words'
import { wdApi } from './api'

export const willDrafter: DraftingTool = {
  id: 'will-drafter',
  name: 'Will Drafter',
  idPrefix: 'wd',
  api: wdApi,
  icon: FilePenLine,
  hubText: 'Draft Irish wills and estate planning documents — instruction wizard, asset inventory, CAT planning, intestacy comparison, and document generation from firm templates.',
  templateWords: {
    toolName: 'Will Drafter',
    typeNoun: 'document type',
    docNoun: 'document',
    textSaved: 'Document text saved',
    // A refused save says the back end's words, as every drafting screen does.
    failWording: 'reason',
    guide: {
      customised: 'will or estate planning document template',
      select: ' and select a document type (e.g. simple will, mirror will, letter of advice, executor pack).',
      upload: ' and upload your firm template file.',
      example: '{{testator_name}}',
      ...templateGenerateStep,
      ownTexts: 'tollbrae',
    },
  },
  hubGuide: {
    heading: 'Will Drafter — getting started',
    text: 'Attach Will Drafter to an estate planning case, complete the instruction wizard, and generate wills, codicils, letters of advice and executor packs from firm templates.',
  },
  disclaimer:
    'This tool assists with will drafting and estate planning under Irish law for educational purposes only. All documents, planning notes and calculations must be reviewed by a qualified solicitor. Generated content does not constitute legal advice and is not a substitute for professional wills and estate planning advice.',
  // The audit trail's earlier address.
  tabAliases: { audit: 'audit' },
  fixedLoadFailure: true,
}
