// The plain-browser stand-ins for the native dialogs: typed paths, the file
// types a picker would have offered, and the platform's own words for paths.
import { describe, expect, it } from 'vitest'
import { checkExtension } from './fileChooser'
import { typedPathProblem } from './pathPrompt'
import { joinPath, lastFolder, wordsFor } from './platformWords'

describe('a typed path', () => {
  it.each([
    ['/home/aoife/Tollbrae/Exports', null],
    ['C:\\Users\\aoife\\Tollbrae', null],
    ['\\\\server\\share\\Tollbrae', null],
    ['', 'Type the full path.'],
    ['Documents/Tollbrae', 'Type the full path, starting with / (for example /home/you/Tollbrae).'],
    [' /home/aoife', 'Remove the spaces at the start or end of the path.'],
  ])('%j -> %j', (text, problem) => expect(typedPathProblem(text)).toBe(problem))
})

describe('the file types a picker offers', () => {
  it('accepts the listed extensions in any case, and any file when none are listed', () => {
    expect(() => checkExtension('Logo.PNG', ['png', 'jpg'])).not.toThrow()
    expect(() => checkExtension('notes', [])).not.toThrow()
  })
  it('refuses another type with the list in words', () => {
    expect(() => checkExtension('logo.gif', ['png', 'jpg', 'svg'])).toThrow('Choose a .png, .jpg or .svg file.')
    expect(() => checkExtension('letter.doc', ['docx'])).toThrow('Choose a .docx file.')
  })
})

describe('the words of the platform', () => {
  it('speaks of File Explorer and "\\" on Windows only', () => {
    const linux = wordsFor('Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15')
    expect(linux.openFolder).toBe('Open folder')
    expect(linux.separator).toBe('/')
    expect(JSON.stringify(linux)).not.toMatch(/Explorer|AppData|\\\\/)
    const windows = wordsFor('Mozilla/5.0 (Windows NT 10.0; Win64; x64)')
    expect(windows.openFolder).toBe('Open in File Explorer')
    expect(windows.openFolderShort).toBe('Open in Explorer')
    expect(windows.exportsPlaceholder).toBe('Documents\\Tollbrae\\Exports')
    expect([windows.cloudTitle, windows.cloudText]).toEqual([
      'Optional: OneDrive / cloud folder',
      'Extra mirror via the OneDrive (or Dropbox) desktop app. Not required — data safety already copies saves to Documents.',
    ])
    expect([windows.vaultSwitch, windows.hiddenDataFile]).toEqual([
      'Mirror every save to File Explorer (recommended)',
      'a hidden AppData file',
    ])
  })
  it('joins paths with their own separator, and shortens one to "…/" and its last folder', () => {
    expect(joinPath('/home/a/Exports', 'Case.zip')).toBe('/home/a/Exports/Case.zip')
    expect(joinPath('/home/a/Exports/', 'Case.zip')).toBe('/home/a/Exports/Case.zip')
    expect(joinPath('C:\\Exports', 'Case.zip')).toBe('C:\\Exports\\Case.zip')
    expect(lastFolder('/home/a/Documents/Tollbrae/')).toBe('…/Tollbrae')
    expect(lastFolder('C:\\Users\\a\\Tollbrae')).toBe('…/Tollbrae')
    expect(lastFolder('C:\\Users\\a/Tollbrae\\Vault')).toBe('…/Vault')
  })
})
