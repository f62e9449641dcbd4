// Pure rules of the document kit: how a template's text becomes an editable
// draft, how the merge-field inserter lists and adds fields, how the drafts
// typed on a Generate tab are held, and how two save states read as one.
import type { SaveStatus } from '../../../lib/useAutosave'

/** What a preview command answers: the merged page and the tokens nothing filled. */
export interface PreviewResult {
  html: string
  unresolved_placeholders?: string[] | null
}

/** A merge field the inserter offers: its key, its label and the matter's value. */
export interface MergeField {
  key: string
  label: string
  value: string
  group: string
}

/**
 * The editor's HTML for a template's plain text: its "&", "<" and ">" as text
 * (so "<<Date>>" and "Wills & Estates" stay as written), each line break a <br>.
 */
export function draftOfBody(body: string | null | undefined): string {
  return (body ?? '').replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/\r?\n/g, '<br>')
}

/** A merge field added at the end of a draft, as its own paragraph. */
export function appendFieldToken(draft: string, key: string): string {
  return `${draft}<p>{{${key}}}</p>`
}

/** The inserter's groups, in order of first appearance, each keeping its fields' order. */
export function fieldGroups<F extends { group: string }>(fields: readonly F[]): { group: string; fields: F[] }[] {
  const groups = new Map<string, F[]>()
  for (const f of fields) {
    const list = groups.get(f.group)
    if (list) list.push(f)
    else groups.set(f.group, [f])
  }
  return [...groups].map(([group, list]) => ({ group, fields: list }))
}

/** An inserter option: the label, then " — " and the value's first 24 characters when it has one. */
export function fieldOptionLabel(field: { label: string; value: string }): string {
  // Counted in characters, not UTF-16 units, so a cut never halves one.
  return field.value ? `${field.label} — ${Array.from(field.value).slice(0, 24).join('')}` : field.label
}

/**
 * The drafts of a Generate tab: the template last worked on, the edited text
 * of each template (a template not in the list starts from its own text), and
 * the custom document's title and text (none: the tool's starting draft).
 */
export interface GenerateDrafts {
  template_id: string | null
  templates: Record<string, string>
  custom: { title: string; html: string } | null
}

export const emptyDrafts: GenerateDrafts = Object.freeze({ template_id: null, templates: Object.freeze({}), custom: null }) as GenerateDrafts

/** Drafts as they may arrive from storage: anything missing or malformed reads as empty. */
export function readDrafts(value: unknown): GenerateDrafts {
  const v = (value && typeof value === 'object' ? value : {}) as Partial<Record<keyof GenerateDrafts, unknown>>
  const templates: Record<string, string> = {}
  if (v.templates && typeof v.templates === 'object') {
    for (const [id, html] of Object.entries(v.templates as Record<string, unknown>)) if (typeof html === 'string') templates[id] = html
  }
  const c = v.custom as { title?: unknown; html?: unknown } | null | undefined
  const custom = c && typeof c === 'object' && typeof c.html === 'string' ? { title: typeof c.title === 'string' ? c.title : '', html: c.html } : null
  return { template_id: typeof v.template_id === 'string' ? v.template_id : null, templates, custom }
}

/** The draft of a template: the text typed for it, else its own text. */
export function templateDraft(drafts: GenerateDrafts, template: { id: string; body_template: string }): string {
  return drafts.templates[template.id] ?? draftOfBody(template.body_template)
}

/** The drafts with `templateId` chosen and, when given, its text replaced. */
export function withTemplateDraft(drafts: GenerateDrafts, templateId: string, html?: string): GenerateDrafts {
  if (html === undefined) return drafts.template_id === templateId ? drafts : { ...drafts, template_id: templateId }
  return { ...drafts, template_id: templateId, templates: { ...drafts.templates, [templateId]: html } }
}

/** The drafts with a template's own text back in place of what was typed for it. */
export function withoutTemplateDraft(drafts: GenerateDrafts, templateId: string): GenerateDrafts {
  if (!(templateId in drafts.templates)) return drafts
  const templates = { ...drafts.templates }
  delete templates[templateId]
  return { ...drafts, templates }
}

/** The draft a preview or Generate sends: none for an editor left empty, so the template's own text is used. */
export const sentDraft = (html: string) => (html === '' || html === '<br>' ? null : html)

const statusWeight: Record<SaveStatus, number> = { idle: 0, saved: 1, pending: 2, saving: 3, error: 4 }

/** Two documents' save states as the page shows one: a failure first, then a save under way, then a waiting edit. */
export function combinedSaveStatus(...states: (SaveStatus | null | undefined)[]): SaveStatus {
  return states.reduce<SaveStatus>((worst, s) => (s && statusWeight[s] > statusWeight[worst] ? s : worst), 'idle')
}
