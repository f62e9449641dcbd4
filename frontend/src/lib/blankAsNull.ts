/**
 * An optional text as it is sent and stored: one of only white space is none.
 * The box it was typed in keeps the text as typed; the turn to none is made
 * only where it goes out (a save, a command, a search), so a note may begin
 * with a space or a blank line, and " x" typed key by key stays " x".
 */
export function blankAsNull(text: string | null | undefined): string | null {
  return text != null && text.trim() !== '' ? text : null
}

/**
 * An optional text as a screen shows it: one of only white space is none and
 * shows as "—", so a matter reference stored as blanks reads as no reference
 * rather than "Reference:    ".
 */
export function shownOrDash(text: string | null | undefined): string {
  return blankAsNull(text) ?? '—'
}

/**
 * An optional text whose box was emptied: the empty text is none, anything
 * else (white space included) is kept as typed.
 */
export function emptyAsNull(text: string): string | null {
  return text === '' ? null : text
}
