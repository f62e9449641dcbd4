// A status as a register screen offers it. The back end stores one set of
// values; a tool may offer its own words over them (the farm's "Blocked"
// point is stored as pending), or offer the stored values as they are.

export interface StatusWords<S extends string> {
  /** [option, label], in the order the screen lists them. */
  options: [value: string, label: string][]
  /** The stored status as the screen's option. */
  shown: (stored: S) => string
  /** A picked option as the status stored. */
  stored: (shown: string) => S
  /** The label the screen shows for a stored status. */
  label: (stored: S) => string
}

/** The stored statuses offered as they are, each with its label. */
export function plainStatuses<S extends string>(rows: readonly [S, string][]): StatusWords<S> {
  return {
    options: rows.map(([v, l]) => [v, l]),
    shown: (s) => s,
    stored: (v) => v as S,
    label: (s) => rows.find(([v]) => v === s)?.[1] ?? rows[0][1],
  }
}

/**
 * A screen's own words over the stored statuses: each row is [option, label,
 * the status it stores]; `shownAs` says which option a stored status shows as
 * (one the table leaves out shows as `fallback`, which stores the first row's status).
 */
export function screenStatuses<V extends string, S extends string>(rows: readonly [V, string, S][], shownAs: Partial<Record<S, V>>, fallback: V) {
  const shown = (s: S): V => shownAs[s] ?? fallback
  const stored = (v: string): S => rows.find(([x]) => x === v)?.[2] ?? rows[0][2]
  const words: StatusWords<S> = {
    options: rows.map(([v, l]) => [v, l]),
    shown,
    stored,
    label: (s) => rows.find(([v]) => v === shown(s))?.[1] ?? rows[0][1],
  }
  return words
}
