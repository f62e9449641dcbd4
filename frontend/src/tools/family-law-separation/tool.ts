// The separation tool as the drafting screens show it: its id, name,
// commands, texts and the court documents of its export tab.
import { HeartHandshake } from 'lucide-react'
import type { DraftingTool } from '../../components/drafting/DraftContext'
import { willWords, workspaceTabs, type DraftScreen, type DraftTab, type DraftWords } from '../../components/drafting/model'
import { templateGenerateStep } from '../../components/tool/templates/words'
import { flsApi } from './api'
import CourtExports from './CourtExports'

/**
 * The separation workspace's tabs: the drafting screens in the will drafter's
 * order, under the separation tool's own names and addresses. The draft
 * versions the back end keeps have no screen in this tool, so no Versions tab.
 */
const ownTabs: Partial<Record<DraftScreen, { id: string; label: string }>> = {
  wizard: { id: 'wizard', label: 'Separation wizard' },
  assets: { id: 'assets', label: 'Property & assets' },
  planning: { id: 'calculators', label: 'Calculators' },
  intestacy: { id: 'consent-order', label: 'Consent order' },
}
export const familyLawTabs: readonly DraftTab[] = workspaceTabs
  .filter((t) => t.screen !== 'versions')
  .map((t) => ({ ...t, ...ownTabs[t.screen] }))

const familyLawWords: DraftWords = {
  planning: {
    heading: 'Calculators',
    lines: ['Asset division and maintenance guideline estimators — practice aids only, not binding figures.', 'Lifetime gifts, trust structures and CAT planning summary.'],
  },
  intestacy: {
    heading: 'Consent order assistant',
    lines: [
      'Draft consent orders, pension adjustment orders, maintenance orders and parenting plans.',
      'Compare the current will draft against the Succession Act 1965 intestacy rules if no valid will exists.',
    ],
  },
  // The separation tool's document screens read as the will drafter's do,
  // but for the preview frame's title, the Word note, the archive and the export tab.
  preview: { ...willWords.preview, frame: 'Document preview' },
  docxNote: 'This document uses your firm DOCX template. Matter fields are merged when you generate.',
  guide: willWords.guide,
  archiveHeading: 'Matter document archive',
  exportIntro: { heading: 'Export', text: 'Court forms from separation detail, plus generated documents from the wizard.' },
}

export const familyLaw: DraftingTool = {
  id: 'family-law-separation',
  name: 'Family Law',
  settingsTitle: 'Family Law Separation settings',
  idPrefix: 'fls',
  api: flsApi,
  icon: HeartHandshake,
  templateWords: {
    toolName: 'Family Law',
    typeNoun: 'document type',
    docNoun: 'document',
    textSaved: 'Declaration text saved',
    // A refused save says the back end's words, as every drafting screen does.
    failWording: 'reason',
    guide: {
      customised: 'will or estate planning document template',
      select: ' and select a document type.',
      upload: ' and upload your firm template file.',
      example: '{{testator_name}}',
      ...templateGenerateStep,
    },
  },
  hubText: 'Draft separation agreements, consent orders and mediation referrals from the firm’s templates.',
  disclaimer:
    'This tool assists with drafting separation agreements and consent orders under Irish family law for educational purposes only. All documents, calculations and risk assessments must be reviewed by a qualified solicitor. Generated content does not constitute legal advice and is not a substitute for professional family law advice.',
  ExportExtras: CourtExports,
  tabs: familyLawTabs,
  // The shared screens' own addresses for the two renamed tabs still open them;
  // any other address shows the Overview.
  tabAliases: { planning: 'planning', intestacy: 'intestacy' },
  words: familyLawWords,
  matterWord: 'matter',
}
