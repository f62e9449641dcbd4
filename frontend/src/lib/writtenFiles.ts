// How the user is told of a file the program wrote: by its name alone. The
// folder around it is the program's business (a tool's folder carries the
// matter's id), and in a plain browser it is not even on the user's computer;
// the file itself comes down as a download.

/** The last component of a written file's path, either kind of separator. */
export function writtenFileName(path: string): string {
  return path.split(/[\\/]/).pop() || 'download'
}

/** What a toast says of files written: `done` and their names ("Exported to Cover_Letter.pdf"). */
export function writtenText(done: string, paths: string | readonly string[]): string {
  const names = (typeof paths === 'string' ? [paths] : paths).map(writtenFileName)
  return `${done}${names.join(', ')}`
}

