// What the farm workspace hands each of its tabs. It lives apart from the
// workspace so the tabs and the workspace import it, not one another.
import type { AftDetail } from './api'

export interface TabProps {
  matterId: string
  detail: AftDetail
  edit: (update: (d: AftDetail) => AftDetail) => void
  /** Reads the record again after the back end changed it. */
  reload: () => Promise<void>
}
