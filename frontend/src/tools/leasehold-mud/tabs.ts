// What the leasehold workspace hands each of its tabs. It lives apart from
// the workspace so the tabs and the workspace import it, not one another.
import type { LmudDetail } from './api'

export interface TabProps {
  matterId: string
  detail: LmudDetail
  edit: (update: (d: LmudDetail) => LmudDetail) => void
  /** Reads the document again after the back end changed it. */
  reload: () => Promise<void>
  /** Saves an edit still waiting for its autosave, before a command that changes the stored document. */
  saveWaitingEdit: () => Promise<void>
}
