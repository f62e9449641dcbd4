// Billing a matter: its fee arrangement with the fixed-fee templates, and the
// invoice builder with the invoices already raised.
import { blankAsNull } from '../../lib/blankAsNull'
import { useEffect, useMemo, useState } from 'react'
import { useQuery } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Select, Textarea } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { TabBar } from '../../components/ui/tabs'
import { errorText } from '../../lib/errorText'
import { reasonToast } from '../../lib/failToast'
import { trbApi, type BillingModel, type Invoice, type InvoiceStatus, type InvoiceType, type NarrativeMode } from './api'
import { billingModelOptions, builderTotals, formatMinutes, invoiceLine, invoiceStatusLabel, invoiceTypes, money, narrativeModes } from './model'
import { useTb, useTbSettings } from './TbContext'
import WipCard from './WipCard'

export function BillingTab() {
  const { matterId, detail, updateDetail } = useTb()
  const templates = useQuery({ queryKey: ['time-billing-fixed-fees'], queryFn: trbApi.listFixedFeeTemplates }).data ?? []
  const [applying, setApplying] = useState<string | null>(null)
  // The notes are typed here and stored, with the arrangement, on leaving the field.
  const storedNotes = detail?.billing.notes ?? ''
  const [notes, setNotes] = useState(storedNotes)
  useEffect(() => setNotes(storedNotes), [storedNotes])
  if (!detail) return null
  const apply = async (key: string) => {
    setApplying(key)
    try {
      const billing = await trbApi.applyFixedFeeTemplate(matterId, key)
      updateDetail((d) => ({ ...d, billing }))
      toast.success('Fixed-fee template applied')
    } catch (err) {
      reasonToast('Failed to apply template', err)
    } finally {
      setApplying(null)
    }
  }
  const saveNotes = async () => {
    try {
      const billing = await trbApi.saveMatterBilling({ ...detail.billing, notes: blankAsNull(notes) })
      updateDetail((d) => ({ ...d, billing }))
      toast.success('Billing arrangement saved')
    } catch (err) {
      reasonToast('Save failed', err)
    }
  }
  const b = detail.billing
  const heading = (
    <div>
      <h2 className="text-xl font-semibold">Matter billing</h2>
      <p className="text-sm text-muted-foreground">Configure the fee arrangement and narrative style for this matter.</p>
    </div>
  )
  // A stored arrangement that did not read is not shown as the default the
  // back end works with, nor offered for editing: a save would replace it.
  if (detail.billing_unread != null) {
    return (
      <>
        {heading}
        <WipCard wip={detail.wip} />
        <Card>
          <CardHeader><CardTitle>Fee arrangement</CardTitle></CardHeader>
          <CardContent>
            <p role="alert" className="text-sm">{`The billing arrangement could not be read: ${detail.billing_unread}`}</p>
            <p className="text-sm text-muted-foreground">It is left as stored: time is priced and invoices are drafted as for a matter with no arrangement of its own.</p>
          </CardContent>
        </Card>
      </>
    )
  }
  return (
    <>
      {heading}
      <WipCard wip={detail.wip} />
      {templates.length ? (
        <Card>
          <CardHeader><CardTitle>Fixed-fee templates</CardTitle></CardHeader>
          <CardContent>
            <ul className="space-y-2 text-sm">
              {templates.map((t) => (
                <li key={t.template_key} className="flex flex-wrap items-center justify-between gap-2 border-t pt-2">
                  <div><p className="font-medium">{t.title}</p><p className="text-muted-foreground">{t.description} · {money(t.fixed_fee_cents)}</p></div>
                  <Button size="sm" variant="outline" disabled={applying !== null} aria-label={`Apply to matter: ${t.title}`} onClick={() => void apply(t.template_key)}>
                    {applying === t.template_key ? 'Applying…' : 'Apply to matter'}
                  </Button>
                </li>
              ))}
            </ul>
          </CardContent>
        </Card>
      ) : null}
      <Card>
        <CardHeader><CardTitle>Fee arrangement</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="trb-billing-model" label="Billing model">
            <Select id="trb-billing-model" value={b.billing_model} onChange={(e) => updateDetail((d) => ({ ...d, billing: { ...d.billing, billing_model: e.target.value as BillingModel } }))}>
              {billingModelOptions(b.billing_model).map((m) => <option key={m.value} value={m.value}>{m.label}</option>)}
            </Select>
          </Field>
          <Field id="trb-billing-narrative" label="Default narrative mode">
            <Select id="trb-billing-narrative" value={b.narrative_mode} onChange={(e) => updateDetail((d) => ({ ...d, billing: { ...d.billing, narrative_mode: e.target.value as NarrativeMode } }))}>
              {narrativeModes.map((m) => <option key={m.value} value={m.value}>{m.label}</option>)}
            </Select>
          </Field>
          <p className="text-sm text-muted-foreground">Fixed fee: {b.fixed_fee_cents != null ? money(b.fixed_fee_cents) : '—'}</p>
          <Field id="trb-billing-notes" label="Notes" className="sm:col-span-2">
            <Textarea id="trb-billing-notes" rows={3} value={notes} onChange={(e) => setNotes(e.target.value)} onBlur={() => void saveNotes()} />
          </Field>
        </CardContent>
      </Card>
    </>
  )
}

export function InvoicesTab() {
  const { matterId, detail, actor, settings, refreshAll, saveWaitingEdit } = useTb()
  const [view, setView] = useState<'builder' | 'existing'>('builder')
  const entries = useMemo(() => (detail?.time_entries ?? []).filter((e) => e.billable && !e.billed), [detail])
  const disbursements = useMemo(() => (detail?.disbursements ?? []).filter((d) => !d.billed), [detail])
  const [ticked, setTicked] = useState<Set<string>>(new Set())
  const candidateKey = [...entries.map((e) => e.id), ...disbursements.map((d) => d.id)].join(',')
  useEffect(() => setTicked(new Set(candidateKey ? candidateKey.split(',') : [])), [candidateKey])
  const [type, setType] = useState<InvoiceType>('standard')
  const [mode, setMode] = useState<NarrativeMode>('detailed')
  const [from, setFrom] = useState('')
  const [to, setTo] = useState('')
  // A preview is of one mode and one set of entries (disbursements write no
  // narrative): once either changes it no longer tells what would be invoiced.
  const [previewed, setPreviewed] = useState<{ of: string; narrative_text: string; unresolved_items: string[] } | null>(null)
  const [busy, setBusy] = useState(false)
  const [templateId, setTemplateId] = useState('')
  const templates = useQuery({ queryKey: ['time-billing-templates', actor], queryFn: () => trbApi.listTemplates(actor) })
  // The firm's templates in use, every kind, by title; one switched off is
  // no longer offered.
  const invoiceTemplates = useMemo(() => (templates.data ?? [])
    .filter((t) => t.is_active)
    .sort((a, b) => a.title.localeCompare(b.title, 'en-IE')), [templates.data])
  // The same read as the context's settings, here for its failure: a rate not
  // yet read, or not readable, is no rate to figure VAT on.
  const settingsRead = useTbSettings()
  if (!detail) return null
  const rate = detail.billing.vat_rate_override ?? settings?.default_vat_rate ?? null
  const chosenEntries = entries.filter((e) => ticked.has(e.id))
  const chosenDisb = disbursements.filter((d) => ticked.has(d.id))
  const totals = builderTotals(chosenEntries, chosenDisb, rate ?? 0)
  const previewOf = JSON.stringify([mode, chosenEntries.map((e) => e.id)])
  const preview = previewed?.of === previewOf ? previewed : null
  const toggle = (id: string) => setTicked((s) => {
    const n = new Set(s)
    if (n.has(id)) n.delete(id)
    else n.add(id)
    return n
  })
  const runPreview = async () => {
    try {
      const answer = await trbApi.previewNarrative(matterId, mode, chosenEntries.map((e) => e.id), chosenDisb.map((d) => d.id))
      setPreviewed({ of: previewOf, ...answer })
    } catch (err) {
      reasonToast('Preview failed', err)
    }
  }
  const generate = async () => {
    if (!chosenEntries.length && !chosenDisb.length) {
      toast.error('Select at least one time entry or disbursement')
      return
    }
    setBusy(true)
    try {
      // The invoice is priced from the stored arrangement.
      await saveWaitingEdit()
      const inv = await trbApi.generateInvoice({
        matter_id: matterId, invoice_type: type, narrative_mode: mode, billing_period_from: from || null, billing_period_to: to || null,
        time_entry_ids: chosenEntries.map((e) => e.id), disbursement_ids: chosenDisb.map((d) => d.id), template_id: templateId || null, actor_profile_id: actor,
      })
      toast.success(`Invoice ${inv.invoice_number} created`)
      setPreviewed(null)
      await refreshAll()
    } catch (err) {
      reasonToast('Generate failed', err)
    } finally {
      setBusy(false)
    }
  }
  return (
    <>
      <div>
        <h2 className="text-xl font-semibold">Invoices</h2>
        <p className="text-sm text-muted-foreground">Build invoices from unbilled time and disbursements.</p>
      </div>
      <TabBar idPrefix="trb-invoice-view" label="Invoice views" active={view} onSelect={setView}
        items={[{ id: 'builder', label: 'Invoice builder' }, { id: 'existing', label: `Existing (${detail.invoices.length})` }]} />
      {view === 'existing' ? (
        <Card>
          <CardContent className="pt-6">
            {detail.invoices.length === 0 ? <p className="text-sm text-muted-foreground">No invoices yet.</p> : (
              <ul className="space-y-2 text-sm" data-testid="trb-invoice-list">
                {detail.invoices.map((inv) => (
                  <li key={inv.id} className="flex flex-wrap items-center gap-2 border-t pt-2">
                    <span className="font-medium">{inv.invoice_number}</span>
                    <Badge variant="secondary">{invoiceStatusLabel(inv.status)}</Badge>
                    <span className="text-muted-foreground">{invoiceLine(inv)}</span>
                    <InvoiceActions invoice={inv} />
                  </li>
                ))}
              </ul>
            )}
          </CardContent>
        </Card>
      ) : (
        <div className="grid gap-4 lg:grid-cols-2">
          <Card>
            <CardHeader><CardTitle>Invoice options</CardTitle></CardHeader>
            <CardContent className="grid gap-3 sm:grid-cols-2">
              <Field id="trb-inv-type" label="Type">
                <Select id="trb-inv-type" value={type} onChange={(e) => setType(e.target.value as InvoiceType)}>
                  {invoiceTypes.map((t) => <option key={t.value} value={t.value}>{t.label}</option>)}
                </Select>
              </Field>
              <Field id="trb-inv-mode" label="Narrative mode">
                <Select id="trb-inv-mode" value={mode} onChange={(e) => setMode(e.target.value as NarrativeMode)}>
                  {narrativeModes.map((m) => <option key={m.value} value={m.value}>{m.label}</option>)}
                </Select>
              </Field>
              <Field id="trb-inv-from" label="Period from"><DateInput id="trb-inv-from" value={from} onChange={(e) => setFrom(e.target.value)} /></Field>
              <Field id="trb-inv-to" label="Period to"><DateInput id="trb-inv-to" value={to} onChange={(e) => setTo(e.target.value)} /></Field>
              <Field id="trb-inv-template" label="Template">
                <Select id="trb-inv-template" value={templateId} onChange={(e) => setTemplateId(e.target.value)}>
                  <option value="">Default</option>
                  {invoiceTemplates.map((t) => <option key={t.id} value={t.id}>{t.title}</option>)}
                </Select>
              </Field>
            </CardContent>
          </Card>
          <Card>
            <CardHeader><CardTitle>Totals</CardTitle></CardHeader>
            <CardContent>
              <dl className="grid grid-cols-2 gap-2 text-sm" data-testid="trb-builder-totals">
                <dt>Fees</dt><dd>{money(totals.fees)}</dd>
                <dt>Disbursements</dt><dd>{money(totals.disbursements)}</dd>
                <dt>{rate === null ? 'VAT' : `VAT (${rate}%)`}</dt><dd>{rate === null ? '—' : money(totals.vat)}</dd>
                <dt className="font-semibold">Gross</dt><dd className="font-semibold">{rate === null ? '—' : money(totals.gross)}</dd>
                {rate === null && settingsRead.isError && (
                  <p role="alert" className="col-span-2 text-destructive">The VAT rate could not be read: {errorText(settingsRead.error, 'no reason was given')}</p>
                )}
              </dl>
            </CardContent>
          </Card>
          <Card>
            <CardHeader><CardTitle>Time entries</CardTitle></CardHeader>
            <CardContent>
              {entries.length === 0 ? <p className="text-sm text-muted-foreground">No unbilled time entries.</p> : (
                <ul className="space-y-1 text-sm">
                  {entries.map((e) => (
                    <li key={e.id}>
                      <label className="flex items-center gap-2">
                        <input type="checkbox" checked={ticked.has(e.id)} onChange={() => toggle(e.id)} />
                        {e.description || 'No description'} — {formatMinutes(e.duration_minutes)} — {money(e.amount_cents)}
                      </label>
                    </li>
                  ))}
                </ul>
              )}
            </CardContent>
          </Card>
          <Card>
            <CardHeader><CardTitle>Disbursements</CardTitle></CardHeader>
            <CardContent>
              {disbursements.length === 0 ? <p className="text-sm text-muted-foreground">No unbilled disbursements.</p> : (
                <ul className="space-y-1 text-sm">
                  {disbursements.map((d) => (
                    <li key={d.id}>
                      <label className="flex items-center gap-2">
                        <input type="checkbox" checked={ticked.has(d.id)} onChange={() => toggle(d.id)} />
                        {d.description} — {money(d.amount_cents)}
                      </label>
                    </li>
                  ))}
                </ul>
              )}
            </CardContent>
          </Card>
          <Card className="lg:col-span-2">
            <CardHeader>
              <CardTitle>Narrative preview</CardTitle>
              {preview ? null : <CardDescription>Select time entries and disbursements, then preview the billing narrative.</CardDescription>}
            </CardHeader>
            <CardContent className="space-y-3">
              {preview ? <pre className="whitespace-pre-wrap text-sm" data-testid="trb-narrative">{preview.narrative_text || 'No narrative generated.'}</pre> : null}
              {preview?.unresolved_items.length ? (
                <div className="text-sm"><p>Items needing review:</p>{preview.unresolved_items.map((i) => <Badge key={i} variant="outline">{i}</Badge>)}</div>
              ) : null}
              <div className="flex gap-2">
                <Button variant="outline" onClick={() => void runPreview()}>Preview narrative</Button>
                <Button disabled={busy} onClick={() => void generate()}>{busy ? 'Generating…' : 'Generate invoice'}</Button>
              </div>
            </CardContent>
          </Card>
        </div>
      )}
    </>
  )
}

// Issuing, payment and voiding are recorded on the invoice; voiding or
// deleting it puts its entries and disbursements back into work in progress.
function InvoiceActions({ invoice }: { invoice: Invoice }) {
  const { actor, refreshAll } = useTb()
  const [busy, setBusy] = useState(false)
  const run = async (work: () => Promise<unknown>, done: string) => {
    setBusy(true)
    try {
      await work()
      toast.success(done)
      await refreshAll()
    } catch (err) {
      reasonToast('Update failed', err)
    } finally {
      setBusy(false)
    }
  }
  const mark = (status: InvoiceStatus, done: string) => {
    const now = new Date().toISOString()
    const next: Invoice = {
      ...invoice, status,
      issued_at: status === 'issued' || status === 'paid' ? invoice.issued_at ?? now : invoice.issued_at,
      paid_at: status === 'paid' ? now : invoice.paid_at,
    }
    return run(() => trbApi.saveInvoice(next, actor), done)
  }
  if (invoice.status === 'void') return null
  const label = invoice.invoice_number
  return (
    <span className="flex gap-1">
      {invoice.status === 'draft' ? <Button size="sm" variant="outline" disabled={busy} aria-label={`Mark issued: ${label}`} onClick={() => void mark('issued', `Invoice ${label} issued`)}>Mark issued</Button> : null}
      {invoice.status === 'issued' ? <Button size="sm" variant="outline" disabled={busy} aria-label={`Mark paid: ${label}`} onClick={() => void mark('paid', `Invoice ${label} paid`)}>Mark paid</Button> : null}
      <Button size="sm" variant="outline" disabled={busy} aria-label={`Void: ${label}`} onClick={() => void mark('void', `Invoice ${label} voided`)}>Void</Button>
      {invoice.status === 'draft' ? <Button size="sm" variant="ghost" disabled={busy} aria-label={`Delete: ${label}`} onClick={() => void run(() => trbApi.deleteInvoice(invoice.id, actor), `Invoice ${label} deleted`)}>Delete</Button> : null}
    </span>
  )
}
