// Whether the library groups firm templates apart from the built-in ones: it
// does while demonstration files are loaded. The status is read once a
// session (see demoStatusOnce); a failed read leaves the grouping off
// without a word.
import { useEffect, useState } from 'react'
import { demoActiveKnown, readDemoActive } from '../../../lib/demoStatusOnce'

export function useDemoActive(): boolean {
  const [active, setActive] = useState(() => demoActiveKnown() ?? false)
  useEffect(() => {
    let live = true
    readDemoActive()
      .then((value) => {
        if (live) setActive(value)
      })
      .catch(() => {})
    return () => {
      live = false
    }
  }, [])
  return active
}
