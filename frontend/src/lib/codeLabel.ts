// A stored code (`family_home`, `local_authority`) as words a reader can
// take in ("Family home"), for a code no label table names: screens never
// show the raw code itself.
export function codeLabel(code: string | null | undefined): string {
  const words = (code ?? '').replace(/[_\s]+/g, ' ').trim()
  return words ? words[0].toUpperCase() + words.slice(1) : ''
}
