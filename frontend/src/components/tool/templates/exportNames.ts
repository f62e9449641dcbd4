// File names offered by the save dialogs of the template tools' exports.

/** A title made fit to be a file name: each run of characters other than
 *  ASCII letters, digits, "_" and "-" becomes "_", runs of "_" collapse, the
 *  result is cut to 60 characters; nothing left, or nothing but "_" (a
 *  title of punctuation alone), gives the tool's noun ("letter",
 *  "document", "declaration"): "_.docx" would name no document. */
export function safeFileName(title: string, fallback = 'letter'): string {
  const name = title
    .replace(/[^A-Za-z0-9_-]+/g, '_')
    .replace(/_+/g, '_')
    .slice(0, 60)
  return name === '' || name === '_' ? fallback : name
}
