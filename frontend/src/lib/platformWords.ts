// The words and path forms of the computer the program runs on. The page is
// always shown on the same machine as the back end (the window, or a browser
// on the loopback address), so the browser's own platform tells which: File
// Explorer and "\" on Windows; elsewhere a plain "Open folder" and "/".
export interface PathWords {
  /** The separator of folder names in a path. */
  separator: '/' | '\\'
  /** What opens a folder for the user: "File Explorer", "your file manager". */
  fileManager: string
  /** The button that shows a folder. */
  openFolder: string
  /** The same on the home page's safety folder card, in its shorter form. */
  openFolderShort: string
  /** A full folder path to show as an example. */
  exampleFolder: string
  /** Where the files are, as placeholders: the export folder, the safety folder, a cloud folder. */
  exportsPlaceholder: string
  vaultPlaceholder: string
  cloudPlaceholder: string
  /** The data safety switch, and the hidden place the database otherwise lives. */
  vaultSwitch: string
  hiddenDataFile: string
  /** A command that installs LibreOffice. */
  officeInstallCommand: string
  /** The first-run setup's optional cloud folder: its heading and what it is for. */
  cloudTitle: string
  cloudText: string
}

const windowsWords: PathWords = {
  separator: '\\',
  fileManager: 'File Explorer',
  openFolder: 'Open in File Explorer',
  openFolderShort: 'Open in Explorer',
  exampleFolder: 'C:\\Users\\you\\Documents\\Tollbrae',
  exportsPlaceholder: 'Documents\\Tollbrae\\Exports',
  vaultPlaceholder: 'Documents\\Tollbrae',
  cloudPlaceholder: 'e.g. OneDrive\\Tollbrae',
  vaultSwitch: 'Mirror every save to File Explorer (recommended)',
  hiddenDataFile: 'a hidden AppData file',
  officeInstallCommand: 'winget install TheDocumentFoundation.LibreOffice',
  cloudTitle: 'Optional: OneDrive / cloud folder',
  cloudText: 'Extra mirror via the OneDrive (or Dropbox) desktop app. Not required — data safety already copies saves to Documents.',
}

const otherWords: PathWords = {
  separator: '/',
  fileManager: 'your file manager',
  openFolder: 'Open folder',
  openFolderShort: 'Open folder',
  exampleFolder: '/home/you/Documents/Tollbrae',
  exportsPlaceholder: 'Documents/Tollbrae/Exports',
  vaultPlaceholder: 'Documents/Tollbrae',
  cloudPlaceholder: 'e.g. ~/OneDrive/Tollbrae',
  vaultSwitch: 'Mirror every save to a visible folder (recommended)',
  hiddenDataFile: 'a hidden application data file',
  officeInstallCommand: 'sudo apt install libreoffice',
  // No OneDrive desktop app here: the words name what such a folder is.
  cloudTitle: 'Optional: synced cloud folder',
  cloudText: 'An extra mirror in a folder your cloud storage app keeps in step (Nextcloud, Dropbox or similar). Not required — data safety already copies saves to a folder of its own.',
}

export function wordsFor(userAgent: string): PathWords {
  return /Windows/i.test(userAgent) ? windowsWords : otherWords
}

export const pathWords: PathWords = wordsFor(typeof navigator === 'undefined' ? '' : navigator.userAgent)

/** A folder and a name joined with the folder's own separator. */
export function joinPath(folder: string, name: string): string {
  const sep = folder.includes('\\') && !folder.includes('/') ? '\\' : '/'
  return folder.endsWith('/') || folder.endsWith('\\') ? folder + name : folder + sep + name
}

/**
 * The last folder of a path, with what leads to it shortened to "…/" on every
 * platform: "/home/a/Tollbrae" and "C:\\Users\\a\\Tollbrae" both give "…/Tollbrae".
 */
export function lastFolder(path: string): string {
  const trimmed = path.replace(/[/\\]+$/, '')
  const cut = Math.max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('\\'))
  return cut < 0 ? trimmed : `…/${trimmed.slice(cut + 1)}`
}
