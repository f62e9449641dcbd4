// A field the page fills with a value it asks the back end for (a default
// folder, the stored firm name), which may answer after the user has begun.
import { useState } from 'react'

/**
 * The field's value and its setter: the offered value until the user sets
 * one, then the user's, whatever arrives after (a late answer never replaces
 * what was typed or chosen).
 */
export function useOfferedValue(offered: string | null | undefined): [string, (value: string) => void] {
  const [chosen, setChosen] = useState<string | null>(null)
  return [chosen ?? offered ?? '', setChosen]
}
