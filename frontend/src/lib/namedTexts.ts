/**
 * The names or folio numbers of a list that say something, in order, a
 * repeated one kept. A contract just started holds a party and a folio row
 * with nothing typed in them: shown, they would make an empty "Vendor(s): "
 * line or a blank folio badge, or a stray ", " between the names.
 */
export function namedTexts(texts: readonly string[]): string[] {
  return texts.filter((t) => t.trim() !== '')
}

/** An offer's parties and folios as its card shows them: the named ones. */
export function offeredNames(offer: { sellers: readonly string[]; buyers: readonly string[]; folios: readonly string[] }) {
  return { sellers: namedTexts(offer.sellers), buyers: namedTexts(offer.buyers), folios: namedTexts(offer.folios) }
}
