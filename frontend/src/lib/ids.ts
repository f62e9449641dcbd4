// Ids the screens give the records they create (a line, a party, a scenario,
// a finding): random version-4 UUIDs in the lower-case hyphenated form, the
// form the back end makes for the rows it creates itself.
export function newId(): string {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID()
  // Engines without randomUUID (a page served other than from localhost)
  // still have getRandomValues: the same layout from the same random source.
  const b = crypto.getRandomValues(new Uint8Array(16))
  b[6] = (b[6] & 0x0f) | 0x40
  b[8] = (b[8] & 0x3f) | 0x80
  const hex = Array.from(b, (x) => x.toString(16).padStart(2, '0')).join('')
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`
}
