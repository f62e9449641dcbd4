// Whether the library groups firm templates apart from the built-in ones: it
// does while demonstration files are loaded. The status is read once per
// showing; a failed read leaves the grouping off without a word.
import { useEffect, useState } from 'react'
import { showcaseGetStatus } from '../../../api/showcase'

export function useDemoActive(): boolean {
  const [active, setActive] = useState(false)
  useEffect(() => {
    let live = true
    showcaseGetStatus()
      .then((status) => {
        if (live) setActive((status?.demo_matter_count ?? 0) > 0)
      })
      .catch(() => {})
    return () => {
      live = false
    }
  }, [])
  return active
}
