// A toast names the file an export wrote, never the folder it lies in: a
// tool's export folder carries the matter's id, and in a plain browser the
// path is not even on the user's computer.
import { readdirSync, readFileSync } from 'node:fs'
import path from 'node:path'
import { describe, expect, it } from 'vitest'
import { writtenFileName, writtenText } from './writtenFiles'

const UUID = /[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}/i
const id = '3f2b8c1e-9d4a-4b7e-8f10-2a6c5d9e7b31'

describe('the name a toast gives a written file', () => {
  it.each([
    ['a document in a tool folder named by title and id', `/home/aoife/Documents/Tollbrae/Exports/requisitions-on-title_Purchase_of_4_Elm_Row_${id}/Cover_Letter.pdf`, 'Exported to ', 'Exported to Cover_Letter.pdf'],
    ['a package in a folder named by id first', `/home/aoife/Documents/Tollbrae/Exports/${id}_Purchase_of_4_Elm_Row/Purchase_of_4_Elm_Row_export.zip`, 'Exported ', 'Exported Purchase_of_4_Elm_Row_export.zip'],
    ['a Windows path', `C:\\Users\\aoife\\Documents\\Tollbrae\\Exports\\stamp-duty_Sale_${id}\\KB_0001_Sale_stamp_duty_package.zip`, 'Exported to ', 'Exported to KB_0001_Sale_stamp_duty_package.zip'],
    ['a file in a folder named by id alone', `/data/exports/completion/${id}/certificate_of_title_KB_0001.pdf`, 'CoT checklist saved to ', 'CoT checklist saved to certificate_of_title_KB_0001.pdf'],
    ['a bare name', 'Contract_Template_Sample.docx', 'Sample template saved to ', 'Sample template saved to Contract_Template_Sample.docx'],
  ])('%s', (_case, written, done, said) => {
    expect(writtenText(done, written)).toBe(said)
    expect(writtenText(done, written)).not.toMatch(UUID)
  })

  it('names every file of a set, in order', () => {
    const folder = `/x/${id}_Elm_Row`
    expect(writtenText('Exported ', [`${folder}/Elm_Row_forms.pdf`, `${folder}/Elm_Row_cover_letter.pdf`, `${folder}/Elm_Row_checklist.pdf`]))
      .toBe('Exported Elm_Row_forms.pdf, Elm_Row_cover_letter.pdf, Elm_Row_checklist.pdf')
  })

  it('never leaves a download without a name', () => expect(writtenFileName('/x/')).toBe('download'))
})

// Every toast the screens build names a written file through writtenText or
// writtenFileName: none puts a path it was answered into its words.
describe('the screens\' toasts', () => {
  it('put no written path into their words', () => {
    const src = path.resolve(__dirname, '..')
    const toastCall = /toast\.\w+\(/
    // A template part naming a path (`${r.path}`, `${p}`, `${written}`), or a description that is one.
    const pathPart = /\$\{(?![^}]*written(?:FileName|Text))[^}]*\b(?:\w*[pP]ath|p|written)\b[^}]*\}/
    const pathDescription = /description:\s*(?!writtenFileName)[\w.]*(?:[pP]ath|written)\b/
    const found: string[] = []
    const walk = (dir: string) => {
      for (const e of readdirSync(dir, { withFileTypes: true })) {
        const p = path.join(dir, e.name)
        if (e.isDirectory()) walk(p)
        else if (/\.tsx?$/.test(e.name) && !/\.test\.tsx?$/.test(e.name)) {
          readFileSync(p, 'utf8').split('\n').forEach((line, i) => {
            if (toastCall.test(line) && (pathPart.test(line) || pathDescription.test(line))) found.push(`${path.relative(src, p)}:${i + 1}`)
          })
        }
      }
    }
    walk(src)
    expect(found).toEqual([])
  })
})
