// The stored records hold counts, days, ages, terms and page numbers as
// 32-bit whole numbers and refuse a document holding more; a refused
// document would refuse every later save of the same record too, losing
// the edits made after it. A number typed beyond that is held at the
// nearest end, where each screen's rule answers as it would for the
// number typed (a lease still not of 6 to 35 years, a page still past the
// last).

const I32_MIN = -2147483648
/** The largest signed 32-bit whole number, the most a stored count can hold. */
export const I32_MAX = 2147483647
const U32_MAX = 4294967295

/** A typed number as a signed 32-bit whole number: the fraction dropped, held within the range. */
export function wholeNumber(n: number): number {
  return Math.min(I32_MAX, Math.max(I32_MIN, Math.trunc(n)))
}

/** A typed number as an unsigned 32-bit whole number: the fraction dropped, held within 0 and the top. */
export function unsignedWholeNumber(n: number): number {
  return Math.min(U32_MAX, Math.max(0, Math.trunc(n)))
}
