// Whether demonstration files are loaded, as the template libraries group
// by it: read once a session, when a library is first shown, and again only
// after this window loads or removes the demonstration. A library shown
// again (a tab switch) takes the answer already read, at once.
import { showcaseGetStatus } from '../api/showcase'

let read: Promise<boolean> | null = null
let known: boolean | undefined

/** The answer already read this session, if any. */
export function demoActiveKnown(): boolean | undefined {
  return known
}

/** Reads the status the first time; later calls share that read. A refused read is not kept, so the next caller asks again. */
export function readDemoActive(): Promise<boolean> {
  if (!read) {
    const asking = showcaseGetStatus().then((status) => (status?.demo_matter_count ?? 0) > 0)
    read = asking
    asking.then(
      (active) => {
        if (read === asking) known = active
      },
      () => {
        if (read === asking) read = null
      },
    )
  }
  return read
}

/** The demonstration was loaded or removed: the next library shown reads the status anew. */
export function forgetDemoStatus(): void {
  read = null
  known = undefined
}
