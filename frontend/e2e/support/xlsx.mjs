// An Excel workbook read back for browser tests with Python's zipfile and
// ElementTree (Debian's python3): the sheet names in order and the first
// sheet's cells by reference, each with its text and its cell type ("s" a
// shared text, "inlineStr" or "str" a text of its own, null a number).
import { spawnSync } from 'node:child_process'

const script = `
import json, sys, zipfile, xml.etree.ElementTree as ET
M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
def text_of(node):
    return ''.join(t.text or '' for t in node.iter(M + 't'))
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    shared = [text_of(si) for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall(M + 'si')]
sheets = [s.get('name') for s in ET.fromstring(z.read('xl/workbook.xml')).find(M + 'sheets')]
cells = {}
for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(M + 'c'):
    kind, v, inline = c.get('t'), c.find(M + 'v'), c.find(M + 'is')
    if kind == 's':
        value = shared[int(v.text)]
    elif kind == 'inlineStr':
        value = text_of(inline)
    else:
        value = v.text if v is not None else None
    cells[c.get('r')] = {'text': value, 'type': kind}
print(json.dumps({'sheets': sheets, 'cells': cells}))
`

export function readWorkbook(file) {
  const r = spawnSync('python3', ['-c', script, file], { encoding: 'utf8' })
  if (r.status !== 0) throw new Error(`could not read the workbook ${file}: ${r.stderr}`)
  return JSON.parse(r.stdout)
}
