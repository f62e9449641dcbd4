// The start of a generated document's text in an archive list: a scrolling
// box that the keyboard can reach (a region that scrolls must take focus to
// be read without a mouse), named by the document it belongs to. A plain
// <pre> may not carry a name, so the box is a group (not a landmark: two
// documents of one title would give two landmarks of one name).
export const ARCHIVE_EXCERPT_LENGTH = 500

/** The text as a reader sees it: a bold line's marks ("**Heading**") are not shown. */
export function archiveExcerptText(text: string | null | undefined): string {
  const t = (text ?? '').replace(/^\*\*(\S(?:.*\S)?)\*\*$/gm, (whole, inner: string) => (inner.includes('**') ? whole : inner))
  // Counted in characters, not UTF-16 units, so a cut never halves one.
  const chars = Array.from(t)
  return chars.length > ARCHIVE_EXCERPT_LENGTH ? `${chars.slice(0, ARCHIVE_EXCERPT_LENGTH).join('')}…` : t
}

export default function ArchiveExcerpt({ text, title }: { text: string | null | undefined; title: string }) {
  return (
    <pre role="group" tabIndex={0} aria-label={`Text of ${title}`} className="max-h-40 overflow-auto whitespace-pre-wrap rounded bg-muted p-2 text-xs focus-visible:outline focus-visible:outline-2 focus-visible:outline-ring">
      {archiveExcerptText(text)}
    </pre>
  )
}
