// The builder's workspace: the matter's case details, its applications with
// their parties, its properties with their folios, the documents lodged and
// the notes. Every edit changes the working copy; the page's autosave sends it.
import { useState, type ReactNode } from 'react'
import { Link } from 'react-router-dom'
import { ChevronDown } from 'lucide-react'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { useWideWindow } from '../../components/tool/templates/CollapsibleSection'
import { TabBar } from '../../components/ui/tabs'
import { fixedToast } from '../../lib/failToast'
import {
  praApi, type Application, type ApplicationParty, type ApplicationWithParties, type ChecklistItem, type Folio,
  type FormType, type Lr17Category, type MatterDetail, type PraMatter, type PraMatterStatus, type Property,
  type PropertyWithFolios, type Tenure,
} from './api'
import { blankAsNull } from '../../lib/blankAsNull'
import {
  applicationHeading, categoryLabels, checklistCounter, counties, eircode, folioMessage, formTypeLabels, newApplication,
  newChecklistItem, newFolio, newParty, newProperty, orNull, partyRoles, requiredSections, roleLabel, sectionLabel,
  statusLabels, TOOL_ID, withFormType,
} from './rules'

type Edit = (change: (d: MatterDetail) => MatterDetail) => void
const now = () => new Date().toISOString()
const sectionTabs = [
  { id: 'case', label: 'Case details' },
  { id: 'applications', label: 'Applications' },
  { id: 'property', label: 'Property' },
  { id: 'documents', label: 'Documents Lodged' },
  { id: 'notes', label: 'Notes' },
] as const
type Section = (typeof sectionTabs)[number]['id']

export default function PraEditor({ detail, edit, replace, saveStatus, saveFailed }: { detail: MatterDetail; edit: Edit; replace: (d: MatterDetail) => void; saveStatus: string; saveFailed: boolean }) {
  const [section, setSection] = useState<Section>('case')
  // On a narrow window the one open section, none when the user folds it.
  const [openSection, setOpenSection] = useState<Section | null>('case')
  const narrow = !useWideWindow()
  const [loading, setLoading] = useState(false)
  const m = detail.matter
  // Every edit also stamps the matter.
  const change: Edit = (f) => edit((d) => { const next = f(d); return { ...next, matter: { ...next.matter, updated_at: now() } } })

  async function loadSample() {
    setLoading(true)
    try {
      replace(await praApi.loadSampleData(m.id))
      toast.success('Sample PRA data loaded')
    } catch (err) {
      // The command's own reason is not shown here; a fault of the page
      // itself names itself.
      fixedToast('Failed to load sample data', err, { ownErrors: true })
    } finally {
      setLoading(false)
    }
  }

  const sectionBody = (id: Section) =>
    id === 'case' ? <CaseDetails matter={m} change={change} />
      : id === 'applications' ? <Applications detail={detail} change={change} />
      : id === 'property' ? <Properties detail={detail} change={change} />
      : id === 'documents' ? <Documents detail={detail} change={change} />
      : <Notes matter={m} change={change} />

  return (
    <div className="space-y-4" data-testid="pra-editor">
      <div className="flex flex-wrap items-center gap-2">
        <h2 className="text-xl font-semibold">{m.title || 'Untitled Matter'}</h2>
        {blankAsNull(m.reference) ? <Badge variant="secondary">{m.reference}</Badge> : null}
        <p role="status" data-testid="pra-save-status" className={saveFailed ? 'text-xs text-destructive' : 'text-xs text-muted-foreground'}>{saveStatus}</p>
        <div className="ml-auto flex gap-2">
          <Button variant="outline" disabled={loading} onClick={() => void loadSample()}>{loading ? 'Loading…' : 'Load sample'}</Button>
          <Link className="inline-flex h-10 items-center rounded-md border px-4 text-sm" to={`/matters/${m.id}/preview?tool=${TOOL_ID}`}>Preview</Link>
          <Link className="inline-flex h-10 items-center rounded-md border px-4 text-sm" to={`/matters/${m.id}/export?tool=${TOOL_ID}`}>Export</Link>
        </div>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">How this app works</CardTitle></CardHeader>
        <CardContent>
          <ul className="list-disc space-y-1 pl-5 text-sm">
            <li><strong>Applications tab</strong> — fill in LR Form 17 or ROD Form 1 here. This is the actual registration form data.</li>
            <li><strong>Documents Checklist</strong> — tick off supporting papers you are lodging (deed, stamp cert, ID, etc.). Not the form itself.</li>
            <li><strong>Export</strong> — generates printable PDF and editable Word forms from your application data.</li>
          </ul>
        </CardContent>
      </Card>
      {/* Once for the whole editor: a party's county (Applications) and a
          property's or folio's (Property) suggest from it, whichever section is open. */}
      <datalist id="pra-counties">{counties.map((c) => <option key={c} value={c} />)}</datalist>
      {narrow ? (
        // A window narrowed below 768 px with the builder open (a phone is
        // not offered the builder at all) folds the sections, one open at a
        // time, "Case details" first.
        <div className="space-y-2" data-testid="pra-sections-accordion">
          {sectionTabs.map(({ id, label }) => {
            const open = openSection === id
            return (
              <section key={id} className="rounded-md border" aria-label={label}>
                <h3>
                  <button type="button" id={`pra-fold-${id}`} aria-expanded={open} aria-controls={`pra-fold-panel-${id}`}
                    className="flex w-full items-center justify-between px-3 py-2 text-left font-medium focus-visible:outline focus-visible:outline-2"
                    onClick={() => setOpenSection(open ? null : id)}>
                    {label}
                    <ChevronDown aria-hidden="true" className={open ? 'h-4 w-4 rotate-180' : 'h-4 w-4'} />
                  </button>
                </h3>
                {open ? <div id={`pra-fold-panel-${id}`} role="region" aria-labelledby={`pra-fold-${id}`} className="border-t p-2">{sectionBody(id)}</div> : null}
              </section>
            )
          })}
        </div>
      ) : (
        <>
          <TabBar items={sectionTabs} active={section} onSelect={setSection} label="Registration sections" idPrefix="pra-section" panelIdPrefix="pra-panel" />
          <div role="tabpanel" id={`pra-panel-${section}`} aria-labelledby={`pra-section-${section}`}>
            {sectionBody(section)}
          </div>
        </>
      )}
    </div>
  )
}

function Row({ children }: { children: ReactNode }) {
  return <div className="grid gap-3 md:grid-cols-2">{children}</div>
}

const setMatter = (change: Edit, patch: Partial<PraMatter>) => change((d) => ({ ...d, matter: { ...d.matter, ...patch } }))

function CaseDetails({ matter: m, change }: { matter: PraMatter; change: Edit }) {
  return (
    <Card><CardContent className="space-y-3 pt-6">
      <Field id="pra-title" label="Matter Title">
        <Input id="pra-title" value={m.title} placeholder="e.g. 12 Main Street, Dublin – Sale" onChange={(e) => setMatter(change, { title: e.target.value })} />
      </Field>
      <Row>
        <Field id="pra-client" label="Client Name">
          <Input id="pra-client" value={m.client_name ?? ''} onChange={(e) => setMatter(change, { client_name: orNull(e.target.value) })} />
        </Field>
        <Field id="pra-client-ref" label="Client Reference">
          <Input id="pra-client-ref" value={m.client_reference ?? ''} onChange={(e) => setMatter(change, { client_reference: orNull(e.target.value) })} />
        </Field>
        <Field id="pra-status" label="Status">
          <Select id="pra-status" value={m.status} onChange={(e) => setMatter(change, { status: e.target.value as PraMatterStatus })}>
            {statusLabels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
          </Select>
        </Field>
        <Field id="pra-reference" label="Reference">
          <Input id="pra-reference" value={m.reference ?? ''} placeholder="Auto-generated" readOnly />
        </Field>
      </Row>
    </CardContent></Card>
  )
}

const setApplication = (change: Edit, id: string, f: (a: ApplicationWithParties) => ApplicationWithParties) =>
  change((d) => ({ ...d, applications: d.applications.map((a) => (a.application.id === id ? f(a) : a)) }))
const patchApplication = (change: Edit, id: string, patch: Partial<Application>) =>
  setApplication(change, id, (a) => ({ ...a, application: { ...a.application, ...patch, updated_at: now() } }))

function Applications({ detail, change }: { detail: MatterDetail; change: Edit }) {
  return (
    <div className="space-y-3">
      <p className="text-sm text-muted-foreground">Each application maps to a Tailte Éireann form (LR or ROD) when you export. New matters start with a default LR Form 17 (Transfer) — add more applications or change the form type as needed.</p>
      {detail.applications.length === 0 ? <p className="text-sm">No applications yet — click "Add Application" to create a form.</p> : null}
      {detail.applications.map((aw, i) => <ApplicationCard key={aw.application.id} n={i + 1} aw={aw} change={change} />)}
      <Button variant="outline" onClick={() => change((d) => ({ ...d, applications: [...d.applications, newApplication(d.matter.id, d.applications.length, now())] }))}>Add Application</Button>
    </div>
  )
}

function ApplicationCard({ n, aw, change }: { n: number; aw: ApplicationWithParties; change: Edit }) {
  const a = aw.application
  const id = `pra-app-${n}`
  const roles = partyRoles(a)
  return (
    <details open className="rounded-md border p-3" data-testid="pra-application">
      <summary className="cursor-pointer font-medium">{applicationHeading(n, a)}</summary>
      <div className="mt-3 space-y-3">
        {/* Outside the summary: a button inside it would be a control within a control. */}
        <div className="flex justify-end">
          <Button size="sm" variant="ghost" aria-label={`Delete application ${n}`}
            onClick={() => change((d) => ({ ...d, applications: d.applications.filter((x) => x.application.id !== a.id) }))}>Delete</Button>
        </div>
        <Row>
          <Field id={`${id}-form`} label="Application Form Type">
            <Select id={`${id}-form`} value={a.form_type} onChange={(e) => setApplication(change, a.id, (x) => ({ ...x, application: withFormType(x.application, e.target.value as FormType, now()) }))}>
              {formTypeLabels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
            </Select>
          </Field>
          {a.form_type === 'lr_form_17' ? (
            <Field id={`${id}-category`} label="LR Form 17 Category">
              <Select id={`${id}-category`} value={a.lr17_category ?? ''} onChange={(e) => patchApplication(change, a.id, { lr17_category: (e.target.value || null) as Lr17Category | null })}>
                <option value="">Select category</option>
                {categoryLabels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
              </Select>
            </Field>
          ) : null}
          <Field id={`${id}-title`} label="Application Title">
            <Input id={`${id}-title`} value={a.title} placeholder="e.g. Transfer of 12 Main Street" onChange={(e) => patchApplication(change, a.id, { title: e.target.value })} />
          </Field>
          <Field id={`${id}-consideration`} label="Consideration (€)">
            <Input id={`${id}-consideration`} value={a.consideration ?? ''} placeholder="e.g. 350000.00" onChange={(e) => patchApplication(change, a.id, { consideration: orNull(e.target.value) })} />
          </Field>
          <Field id={`${id}-fee`} label="Registration Fee (€)">
            <Input id={`${id}-fee`} value={a.registration_fee ?? ''} onChange={(e) => patchApplication(change, a.id, { registration_fee: orNull(e.target.value) })} />
          </Field>
          <Field id={`${id}-description`} label="Description">
            <Input id={`${id}-description`} value={a.description ?? ''} onChange={(e) => patchApplication(change, a.id, { description: orNull(e.target.value) })} />
          </Field>
        </Row>
        <div className="flex flex-wrap gap-1 text-xs"><span className="font-medium">Required Sections:</span>{requiredSections(a).map((s) => <Badge key={s} variant="outline">{sectionLabel(s)}</Badge>)}</div>
        <div className="flex flex-wrap gap-1 text-xs"><span className="font-medium">Party Roles:</span>{roles.map((r) => <Badge key={r} variant="outline">{r.replace(/_/g, ' ')}</Badge>)}</div>
        <div className="space-y-2">
          <h4 className="text-sm font-semibold">Parties</h4>
          {aw.parties.length === 0 ? <p className="text-sm text-muted-foreground">No parties added. Click "Add Party" to begin.</p> : null}
          {aw.parties.map((p, i) => <PartyEditor key={p.id} n={i + 1} prefix={`${id}-party-${i + 1}`} party={p} roles={roles} applicationId={a.id} change={change} />)}
          <Button size="sm" variant="outline" onClick={() => setApplication(change, a.id, (x) => ({ ...x, parties: [...x.parties, newParty(x.application, x.parties.length, now())] }))}>Add Party</Button>
        </div>
        <Field id={`${id}-notes`} label="Application Notes">
          <Textarea id={`${id}-notes`} value={a.notes ?? ''} onChange={(e) => patchApplication(change, a.id, { notes: orNull(e.target.value) })} />
        </Field>
      </div>
    </details>
  )
}

function PartyEditor({ n, prefix, party: p, roles, applicationId, change }: { n: number; prefix: string; party: ApplicationParty; roles: string[]; applicationId: string; change: Edit }) {
  const patch = (patch: Partial<ApplicationParty>) => setApplication(change, applicationId, (x) => ({
    ...x, parties: x.parties.map((q) => (q.id === p.id ? { ...q, ...patch, updated_at: now() } : q)),
  }))
  const options = roles.includes(p.party_type) ? roles : [p.party_type, ...roles]
  return (
    <div className="rounded-md border p-3" data-testid="pra-party">
      <div className="mb-2 flex items-center justify-between text-sm font-medium">
        <span>{roleLabel(p.party_type)} {n}</span>
        <Button size="sm" variant="ghost" aria-label="Remove party"
          onClick={() => setApplication(change, applicationId, (x) => ({ ...x, parties: x.parties.filter((q) => q.id !== p.id) }))}>Remove</Button>
      </div>
      <Row>
        <Field id={`${prefix}-role`} label="Role">
          <Select id={`${prefix}-role`} value={p.party_type} onChange={(e) => patch({ party_type: e.target.value })}>
            {options.map((r) => <option key={r} value={r}>{roleLabel(r)}</option>)}
          </Select>
        </Field>
        <Field id={`${prefix}-name`} label="Name">
          <Input id={`${prefix}-name`} value={p.name} placeholder="Full name or entity name" onChange={(e) => patch({ name: e.target.value })} />
        </Field>
        <Field id={`${prefix}-line1`} label="Address Line 1"><Input id={`${prefix}-line1`} value={p.address_line1 ?? ''} onChange={(e) => patch({ address_line1: orNull(e.target.value) })} /></Field>
        <Field id={`${prefix}-line2`} label="Address Line 2"><Input id={`${prefix}-line2`} value={p.address_line2 ?? ''} onChange={(e) => patch({ address_line2: orNull(e.target.value) })} /></Field>
        <Field id={`${prefix}-city`} label="City"><Input id={`${prefix}-city`} value={p.city ?? ''} onChange={(e) => patch({ city: orNull(e.target.value) })} /></Field>
        <Field id={`${prefix}-county`} label="County"><Input id={`${prefix}-county`} list="pra-counties" value={p.county ?? ''} onChange={(e) => patch({ county: orNull(e.target.value) })} /></Field>
        <Field id={`${prefix}-eircode`} label="Eircode"><Input id={`${prefix}-eircode`} value={p.eircode ?? ''} placeholder="A65 F4E2" onChange={(e) => patch({ eircode: eircode(e.target.value) })} /></Field>
      </Row>
    </div>
  )
}

const setProperty = (change: Edit, id: string, f: (p: PropertyWithFolios) => PropertyWithFolios) =>
  change((d) => ({ ...d, properties: d.properties.map((p) => (p.property.id === id ? f(p) : p)) }))

function Properties({ detail, change }: { detail: MatterDetail; change: Edit }) {
  return (
    <div className="space-y-3">
      {detail.properties.length === 0 ? <p className="text-sm">No properties added. Click "Add Property" to begin.</p> : null}
      {detail.properties.map((pw, i) => <PropertyCard key={pw.property.id} n={i + 1} pw={pw} change={change} />)}
      <Button variant="outline" onClick={() => change((d) => ({ ...d, properties: [...d.properties, newProperty(d.matter.id, d.properties.length, now())] }))}>Add Property</Button>
    </div>
  )
}

function PropertyCard({ n, pw, change }: { n: number; pw: PropertyWithFolios; change: Edit }) {
  const p = pw.property
  const id = `pra-property-${n}`
  const patch = (patch: Partial<Property>) => setProperty(change, p.id, (x) => ({ ...x, property: { ...x.property, ...patch, updated_at: now() } }))
  const patchFolio = (folioId: string, patch: Partial<Folio>) => setProperty(change, p.id, (x) => ({
    ...x, folios: x.folios.map((f) => (f.id === folioId ? { ...f, ...patch, updated_at: now() } : f)),
  }))
  return (
    <Card data-testid="pra-property"><CardContent className="space-y-3 pt-6">
      <div className="flex items-center justify-between font-medium">
        <span>Property {n}</span>
        <Button size="sm" variant="ghost" aria-label={`Delete property ${n}`} onClick={() => change((d) => ({ ...d, properties: d.properties.filter((x) => x.property.id !== p.id) }))}>Delete</Button>
      </div>
      <Field id={`${id}-address`} label="Property Address">
        <Input id={`${id}-address`} value={p.address} placeholder="Full property address" onChange={(e) => patch({ address: e.target.value })} />
      </Field>
      <Row>
        <Field id={`${id}-county`} label="County"><Input id={`${id}-county`} list="pra-counties" value={p.county} onChange={(e) => patch({ county: e.target.value })} /></Field>
        <Field id={`${id}-eircode`} label="Eircode"><Input id={`${id}-eircode`} value={p.eircode ?? ''} placeholder="A65 F4E2" onChange={(e) => patch({ eircode: eircode(e.target.value) })} /></Field>
        <Field id={`${id}-tenure`} label="Tenure">
          <Select id={`${id}-tenure`} value={p.tenure} onChange={(e) => patch({ tenure: e.target.value as Tenure })}>
            <option value="freehold">Freehold</option><option value="leasehold">Leasehold</option>
          </Select>
        </Field>
        <Field id={`${id}-description`} label="Property Description"><Input id={`${id}-description`} value={p.description ?? ''} placeholder="Full property description" onChange={(e) => patch({ description: orNull(e.target.value) })} /></Field>
      </Row>
      <h4 className="text-sm font-semibold">Folios</h4>
      {pw.folios.length === 0 ? <p className="text-sm text-muted-foreground">No folios added. Click "Add Folio" to begin.</p> : null}
      {pw.folios.map((f, i) => {
        const fid = `${id}-folio-${i + 1}`
        const message = f.folio_number === '' ? null : folioMessage(f.folio_number)
        return (
          <div key={f.id} className="rounded-md border p-3" data-testid="pra-folio">
            <div className="mb-2 flex items-center justify-between text-sm font-medium">
              <span>Folio {i + 1}</span>
              <Button size="sm" variant="ghost" aria-label="Remove folio" onClick={() => setProperty(change, p.id, (x) => ({ ...x, folios: x.folios.filter((g) => g.id !== f.id) }))}>Remove</Button>
            </div>
            <Row>
              <Field id={`${fid}-number`} label="Folio Number">
                <Input id={`${fid}-number`} value={f.folio_number} placeholder="DN123456F" aria-invalid={message ? true : undefined} onChange={(e) => patchFolio(f.id, { folio_number: e.target.value.toUpperCase() })} />
                {message ? <p className="text-xs text-destructive" role="alert">{message}</p> : null}
              </Field>
              <Field id={`${fid}-county`} label="County"><Input id={`${fid}-county`} list="pra-counties" value={f.county} onChange={(e) => patchFolio(f.id, { county: e.target.value })} /></Field>
              <Field id={`${fid}-description`} label="Description"><Input id={`${fid}-description`} value={f.description ?? ''} placeholder="Property description as per folio" onChange={(e) => patchFolio(f.id, { description: orNull(e.target.value) })} /></Field>
            </Row>
          </div>
        )
      })}
      <Button size="sm" variant="outline" onClick={() => setProperty(change, p.id, (x) => ({ ...x, folios: [...x.folios, newFolio(x.property.id, x.folios.length, now())] }))}>Add Folio</Button>
    </CardContent></Card>
  )
}

function Documents({ detail, change }: { detail: MatterDetail; change: Edit }) {
  const patch = (itemId: string, patch: Partial<ChecklistItem>) => change((d) => ({
    ...d, checklist_items: d.checklist_items.map((i) => (i.id === itemId ? { ...i, ...patch, updated_at: now() } : i)),
  }))
  return (
    <div className="space-y-3">
      <p className="text-sm text-muted-foreground">Track supporting documents you are sending to Tailte Éireann alongside the application form — not the form itself.</p>
      <p className="text-sm font-medium" data-testid="pra-checklist-count">{checklistCounter(detail.checklist_items)}</p>
      {detail.checklist_items.map((item, i) => {
        const id = `pra-doc-${i + 1}`
        return (
          <div key={item.id} className="rounded-md border p-3" data-testid="pra-document">
            <div className="flex flex-wrap items-center gap-2">
              <input id={`${id}-done`} type="checkbox" checked={item.completed} aria-label={`Completed: ${item.label || 'Untitled document'}`} onChange={(e) => patch(item.id, { completed: e.target.checked })} />
              <span className="font-medium">{item.label || 'Untitled document'}</span>
              {item.required ? <Badge variant="outline">Required</Badge> : null}
              <Badge variant={item.completed ? 'default' : 'secondary'}>{item.completed ? 'Completed' : 'Pending'}</Badge>
              <Button className="ml-auto" size="sm" variant="ghost" aria-label={`Delete document ${i + 1}`} onClick={() => change((d) => ({ ...d, checklist_items: d.checklist_items.filter((x) => x.id !== item.id) }))}>Delete</Button>
            </div>
            {item.description ? <p className="text-xs text-muted-foreground">{item.description}</p> : null}
            <Row>
              <Field id={`${id}-label`} label="Document Name"><Input id={`${id}-label`} value={item.label} onChange={(e) => patch(item.id, { label: e.target.value })} /></Field>
              <Field id={`${id}-category`} label="Category"><Input id={`${id}-category`} value={item.category ?? ''} onChange={(e) => patch(item.id, { category: orNull(e.target.value) })} /></Field>
              <Field id={`${id}-notes`} label="Notes"><Input id={`${id}-notes`} value={item.notes ?? ''} onChange={(e) => patch(item.id, { notes: orNull(e.target.value) })} /></Field>
              <label className="flex items-center gap-2 text-sm"><input type="checkbox" checked={item.required} onChange={(e) => patch(item.id, { required: e.target.checked })} />Required document</label>
            </Row>
          </div>
        )
      })}
      <Button variant="outline" onClick={() => change((d) => ({ ...d, checklist_items: [...d.checklist_items, newChecklistItem(d.matter.id, d.checklist_items.length, now())] }))}>Add Document</Button>
    </div>
  )
}

function Notes({ matter: m, change }: { matter: PraMatter; change: Edit }) {
  return (
    <Card><CardContent className="space-y-3 pt-6">
      <Field id="pra-notes" label="Matter Notes">
        <Textarea id="pra-notes" rows={6} value={m.notes ?? ''} placeholder="Enter any additional notes, special instructions, or comments for the PRA application…" onChange={(e) => setMatter(change, { notes: orNull(e.target.value) })} />
      </Field>
      <p className="text-xs text-muted-foreground">These notes are stored on the matter and included in exported application documents where applicable.</p>
      <Field id="pra-description" label="Matter Description">
        <Textarea id="pra-description" value={m.description ?? ''} placeholder="Brief description of the transaction…" onChange={(e) => setMatter(change, { description: orNull(e.target.value) })} />
      </Field>
      <p className="text-sm">Firm solicitor details and cover letter template are configured in <Link className="underline" to="/settings">Settings</Link>.</p>
    </CardContent></Card>
  )
}
