// What a tool hands the defect register's screens: its id and short mark
// (query keys, field ids and test ids start with it), its commands, how it
// searches its archive, its words over the stored statuses, its default
// disclaimer and how it reports a failure.
// The screens are the same for every such tool; the words and panels that are
// the tool's own come in as props.
import type { RegisterApi } from './commands'
import type { OptionCard } from './resolver'
import type { StatusWords } from './statuses'
import type { ArchiveEntry, ArchiveFilter, DefectStatus, InvestigationStatus, ItemStatus, RegisterDetail } from './types'
import type { ArchiveViewer } from '../tool/documents/records'

export type { ArchiveViewer }

export interface DefectRegisterKit<D extends RegisterDetail = RegisterDetail> {
  toolId: string
  /** The tool's short mark ("aft"): the start of its query keys, field ids and test ids. */
  mark: string
  api: RegisterApi<D>
  /** The archive search, as the tool's command takes the viewer. */
  searchArchive: (filter: ArchiveFilter, viewer: ArchiveViewer) => Promise<ArchiveEntry[]>
  /** How the screens offer the matter's, a checklist point's and a defect's status. */
  statuses: { matter: StatusWords<InvestigationStatus>; item: StatusWords<ItemStatus>; defect: StatusWords<DefectStatus> }
  /** The tool's notice on its firm hub and workspace, and the disclaimer shown when the firm left its own blank. */
  defaultDisclaimer: string
  /** A failed action's toast: its fixed text and the back end's reason. */
  fail: (text: string, err: unknown) => void
  /**
   * Whether an import card sends its source's checklist entries with its
   * findings (the farm takes the requisitions' statuses over; the title
   * defects card imports what it shows, its findings, alone).
   */
  importsChecklist: boolean
  /**
   * Whether a failed archive search is tried once more, as the app's other
   * reads are (the farm), or told at once (title defects, whose screens
   * retry none of their lists).
   */
  archiveRetried: boolean
  /**
   * Whether the template library is read only for a signed-in profile (the
   * farm, whose list is the viewer's own), or also with none (title defects).
   */
  templatesNeedViewer: boolean
}

/** What the workspace hands each of its tabs. */
export interface RegisterTabProps<D extends RegisterDetail = RegisterDetail> {
  matterId: string
  detail: D
  edit: (update: (d: D) => D) => void
  /** Saves the working copy at once, after any save of it still travelling; null when the save failed. */
  saveNow: () => Promise<D | null>
  /** Reads the record again after the back end changed it. */
  reload: () => Promise<void>
  /**
   * Before an action the back end makes on the stored record (an import, a
   * detection, a push): an edit still waiting for its save goes out first, or
   * the action's answer would replace it, or it would be saved over the answer.
   */
  saveWaitingEdit: () => Promise<void>
  /** The resolver's last options, kept while the workspace is open (they are never stored). */
  options: HeldOptions | null
  holdOptions: (update: (held: HeldOptions | null) => HeldOptions | null) => void
}

/** Resolution options generated for one defect; generating for another replaces them. */
export interface HeldOptions {
  defectId: string
  cards: OptionCard[]
}
