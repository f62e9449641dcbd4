// A template tool's hub page: the template chosen in its library, the case
// whose fields the editor shows, the library with the chosen template's
// editor, and the editor's footer that opens the generate workspace of a case
// with that template. Generation itself happens in the case, not on the hub.
import { useCallback, useRef, useState } from 'react'
import { useNavigate } from 'react-router-dom'
import { toast } from 'sonner'
import { Button } from '../../ui/button'
import { Field, Select } from '../../ui/input'
import type { FieldEntry, LibraryTemplate } from './rules'
import { TemplateLibraryEditor, type TemplateLibraryEditorProps } from './TemplateLibraryEditor'
import type { TemplateToolWords } from './words'
import { failToast, type FailWording } from '../../../lib/failToast'
import { blankAsNull } from '../../../lib/blankAsNull'

/** A case that uses the tool, as the hub lists it. */
export interface HubCase {
  id: string
  title: string
  reference: string | null
}

/**
 * The hub's chosen template and case. Choosing a template takes the tool's
 * only case when none is chosen yet, and reads the fields of the chosen case
 * (else the first) for the editor, and again when another case is chosen;
 * without a case the editor has no fields.
 * A read that fails is told ("Failed to load fields", worded as the tool
 * words its failures), never passed off as a case with no fields. Each hub
 * passes its tool's wording (its words' `failWording`): left out, the default
 * would show the back end's reason where the tool shows its own text.
 */
export function useHubTemplateChoice<T extends LibraryTemplate>(cases: readonly HubCase[], listFields: (matterId: string) => Promise<FieldEntry[]>, failWording: FailWording | undefined) {
  const [selectedTemplate, setSelectedTemplate] = useState<T | null>(null)
  const [chosenCaseId, setChosenCaseId] = useState('')
  const [fields, setFields] = useState<FieldEntry[]>([])
  // The library's category filter, kept while the user visits the hub's other tabs.
  const [category, setCategory] = useState<string | null>(null)
  // Only the latest choice's fields are kept, whatever order the reads answer in.
  const turn = useRef(0)
  const readFields = useCallback((caseId: string) => {
    const forFields = caseId || cases[0]?.id
    const mine = ++turn.current
    if (!forFields) {
      setFields([])
      return
    }
    listFields(forFields).then(
      (f) => { if (mine === turn.current) setFields(f ?? []) },
      (err) => {
        if (mine !== turn.current) return
        setFields([])
        failToast('Failed to load fields', err, failWording)
      },
    )
  }, [cases, listFields, failWording])
  const select = useCallback((t: T) => {
    setSelectedTemplate(t)
    let caseId = chosenCaseId
    if (!caseId && cases.length === 1) {
      caseId = cases[0].id
      setChosenCaseId(caseId)
    }
    readFields(caseId)
  }, [chosenCaseId, cases, readFields])
  // Another case has other values: the open template's fields are read again for it.
  const chooseCase = useCallback((caseId: string) => {
    setChosenCaseId(caseId)
    if (selectedTemplate) readFields(caseId)
  }, [selectedTemplate, readFields])
  return { selectedTemplate, setSelectedTemplate, chosenCaseId, setChosenCaseId, chooseCase, fields, select, category, setCategory }
}

export type HubTemplateChoice<T extends LibraryTemplate> = ReturnType<typeof useHubTemplateChoice<T>>

/** The hub's library (all templates with the category buttons, or the favourites without them) and under it the chosen template's editor with the footer. */
export function HubTemplateLibrary<T extends LibraryTemplate>({ choice, cases, onUpdated, ...library }: Omit<TemplateLibraryEditorProps<T>, 'selected' | 'onSelect' | 'fields' | 'matterId' | 'footer' | 'category' | 'layout'> & {
  choice: HubTemplateChoice<T>
  cases: readonly HubCase[]
}) {
  const { selectedTemplate, setSelectedTemplate, chosenCaseId, chooseCase, fields, select, category, setCategory } = choice
  // The editor's answer is the template as now stored, so it becomes the
  // selection: once the list no longer holds it (a favourite unstarred) the
  // editor would otherwise fall back to the copy picked before the save.
  const updated = useCallback((t: T) => {
    setSelectedTemplate(t)
    onUpdated(t)
  }, [setSelectedTemplate, onUpdated])
  return (
    <TemplateLibraryEditor {...library} onUpdated={updated} selected={selectedTemplate} onSelect={select} fields={fields} category={{ value: category, set: setCategory }} layout="under"
      footer={(t) => <HubGenerateFooter toolId={library.toolId} template={t} cases={cases} chosenCaseId={chosenCaseId} onChooseCase={chooseCase} words={library.words} />} />
  )
}

/** The editor's footer: the case to generate in (when there are several), and the way there. */
export function HubGenerateFooter({ toolId, template, cases, chosenCaseId, onChooseCase, words }: {
  toolId: string
  template: Pick<LibraryTemplate, 'id'>
  cases: readonly HubCase[]
  chosenCaseId: string
  onChooseCase: (caseId: string) => void
  words: Pick<TemplateToolWords, 'toolName' | 'docNoun'>
}) {
  const navigate = useNavigate()
  const selectId = `${toolId}-hub-generate-case`
  function open() {
    if (cases.length === 0) {
      toast.error(`Attach ${words.toolName} to a case first, then generate from that case.`)
      return
    }
    const target = chosenCaseId || cases[0]?.id
    if (!target) {
      toast.error(`Select a case to generate this ${words.docNoun}.`)
      return
    }
    navigate(`/matters/${target}/generate?${new URLSearchParams({ tool: toolId, template: template.id }).toString()}`)
  }
  return (
    <div className="flex w-full flex-wrap items-end gap-2" data-testid="hub-generate-footer">
      {cases.length > 1 && (
        <Field id={selectId} label="Generate in case">
          <Select id={selectId} value={chosenCaseId} onChange={(e) => onChooseCase(e.target.value)}>
            <option value="">Select a case…</option>
            {cases.map((c) => { const ref = blankAsNull(c.reference); return <option key={c.id} value={c.id}>{ref ? `${c.title} (${ref})` : c.title}</option> })}
          </Select>
        </Field>
      )}
      <Button type="button" onClick={open}>Open generate workspace</Button>
    </div>
  )
}
