// A tool's library with, beside it, the chosen template's editor: the hub
// page's and the workspace's Templates tab alike. The editor shows the copy a
// save answered at once, and keeps it while the list still holds the copy it
// held at that save (its read again not back yet, or failed); once the list
// holds another copy, read after the save, the list's copy shows.
import { useEffect, useState, type ReactNode } from 'react'
import type { FieldEntry, LibraryTemplate, TemplateCategory } from './rules'
import { TemplateEditorPanel, type TemplateEditorClient } from './TemplateEditorPanel'
import { TemplateLibraryList } from './TemplateLibraryList'
import type { TemplateToolWords } from './words'

export interface TemplateLibraryEditorProps<T extends LibraryTemplate> {
  templates: readonly T[]
  categories: readonly TemplateCategory[]
  /** The category buttons are offered (not on a favourites list). */
  withFilter: boolean
  selected: T | null
  onSelect: (template: T) => void
  onFavourite: (template: T) => void
  /** The fields of the case the editor's guide and mapper show. */
  fields: readonly FieldEntry[]
  /** The case the editor is shown in, when it is. */
  matterId?: string
  toolId: string
  words: TemplateToolWords
  client: TemplateEditorClient<T>
  /** After the editor stored a text or a mapping. */
  onUpdated: (template: T) => void
  /** Under the editor, for the chosen template. */
  footer: (template: T) => ReactNode
  /**
   * The category filter, when a page keeps it beyond this library (a hub's
   * tabs show the library afresh each time); else the library keeps its own.
   */
  category?: { value: string | null; set: (category: string | null) => void }
  /** The templates could not be read (the screen has said so). */
  unread?: boolean
  /**
   * Where the editor stands: beside the library on a wide screen (a case's
   * Templates tab), or always under it (a hub page, whose library is the
   * firm's whole catalogue and reads best at full width).
   */
  layout?: 'beside' | 'under'
}

export function TemplateLibraryEditor<T extends LibraryTemplate>({ templates, categories, withFilter, selected, onSelect, onFavourite, fields, matterId, toolId, words, client, onUpdated, footer, category: kept, unread, layout = 'beside' }: TemplateLibraryEditorProps<T>) {
  const [own, setOwn] = useState<string | null>(null)
  const category = kept ? kept.value : own
  const setCategory = kept ? kept.set : setOwn
  const [saves, setSaves] = useState<Record<string, Saved<T>>>({})
  const listed = templates.find((t) => t.id === selected?.id)
  const save = selected ? saves[selected.id] : undefined
  const chosen = save && sameCopy(save.listed, listed) ? save.answer : (listed ?? selected)
  // A save the list has since overtaken is let go, so that a list that later
  // holds the earlier copy again (a text restored elsewhere) shows it.
  useEffect(() => {
    setSaves((held) => {
      const current = Object.entries(held).filter(([id, s]) => sameCopy(s.listed, templates.find((t) => t.id === id)))
      return current.length === Object.keys(held).length ? held : Object.fromEntries(current)
    })
  }, [templates])
  const updated = (answer: T) => {
    setSaves((held) => ({ ...held, [answer.id]: { answer, listed: templates.find((t) => t.id === answer.id) } }))
    onUpdated(answer)
  }
  return (
    <div className={layout === 'beside' ? 'grid gap-4 lg:grid-cols-[20rem_1fr]' : 'space-y-4'} data-testid="template-library-editor">
      <TemplateLibraryList templates={templates} categories={categories} selectedId={chosen?.id ?? null} onSelect={onSelect} onFavourite={onFavourite}
        categoryFilter={withFilter ? category : null} onCategoryChange={withFilter ? setCategory : undefined} unread={unread} />
      {/* One editor per template: a reused one showed, for a moment after
          another template was chosen, the text held for the one before
          under the new title, and a save then could store it there. */}
      {chosen && (
        <TemplateEditorPanel key={chosen.id} template={chosen} availableFields={fields} matterId={matterId} client={client} categories={categories} toolId={toolId} words={words}
          onUpdated={updated} footer={footer(chosen)} />
      )}
    </div>
  )
}

// A save's answer, with the list's copy of that template when it was saved.
interface Saved<T> {
  answer: T
  listed: T | undefined
}

// The list was not read anew since the save: the same copy, or one equal to it
// (a page may rebuild its list's records on each draw).
function sameCopy<T>(then: T | undefined, now: T | undefined): boolean {
  return then === now || (then !== undefined && now !== undefined && JSON.stringify(then) === JSON.stringify(now))
}
