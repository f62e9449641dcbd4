// What the title investigation workspace hands each of its tabs. It lives
// apart from the workspace so the tabs and the workspace import it, not one another.
import type { TdrDetail } from './api'

export interface TabProps {
  matterId: string
  detail: TdrDetail
  edit: (update: (d: TdrDetail) => TdrDetail) => void
  /** Reads the record again after the back end changed it. */
  reload: () => Promise<void>
}
