import { useEffect, useState } from 'react'
import { CalendarDays } from 'lucide-react'
import { Link } from 'react-router-dom'
import { type CaseProfile, type KeyDateKey, type Matter, type MatterHub, type MatterStage, type MatterType } from '../../api/matters'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { conveyancingDateFields, isCompletionMatterType, keyDateFields, matterStageLabels, matterTypeOptions, parseFolios, withKeyDate, withoutBlankText, type KeyDateField } from '../../lib/matters'
import type { HubEditing } from './hubEditing'

interface TabProps {
  matter: Matter
  hub: MatterHub
  editing: HubEditing
}

export function DetailsTab({ matter, hub, editing, toolOnMatter }: TabProps & { toolOnMatter: (toolId: string) => boolean }) {
  const { drafts, setDrafts, saveIdentity, saveMatter, setHub } = editing
  const profile = hub.case_profile ?? {}
  const [folioText, setFolioText] = useState((profile.folios ?? []).join(', '))
  // The list held changes on every keystroke (the text split at commas); the
  // text typed stays while it still reads as that list, so a comma or blank
  // just typed is not taken away. A list from elsewhere (a save's re-read)
  // replaces it.
  useEffect(() => {
    const held = hub.case_profile?.folios ?? []
    setFolioText((typed) => (parseFolios(typed).join('\n') === held.join('\n') ? typed : held.join(', ')))
  }, [hub.case_profile?.folios])

  const setProfile = (p: CaseProfile) => setHub({ ...hub, case_profile: p })
  const saveProfile = (p: CaseProfile = hub.case_profile) => void saveMatter({ id: matter.id, case_profile: withoutBlankText(p) })
  const text = (key: keyof CaseProfile) => ({
    value: (profile[key] as string | null | undefined) ?? '',
    onChange: (e: { target: { value: string } }) => setProfile({ ...profile, [key]: e.target.value }),
    onBlur: () => saveProfile(),
  })
  const conveyancingOpen = isCompletionMatterType(hub.matter_type)

  return (
    <details open className="rounded-lg border p-4">
      <summary className="cursor-pointer font-semibold">Case details &amp; profile</summary>
      <div className="mt-4 space-y-6">
        <div className="grid gap-4 sm:grid-cols-2">
          <div className="sm:col-span-2">
            <Field id="d-title" label="Case name">
              <Input id="d-title" placeholder="e.g. Murphy purchase, Byrne estate" value={drafts.title} onChange={(e) => setDrafts({ ...drafts, title: e.target.value })} onBlur={() => void saveIdentity()} />
            </Field>
          </div>
          <Field id="d-ref" label="File reference">
            <Input id="d-ref" placeholder="Optional file reference" value={drafts.reference} onChange={(e) => setDrafts({ ...drafts, reference: e.target.value })} onBlur={() => void saveIdentity()} />
          </Field>
          <Field id="d-client" label="Client name">
            <Input id="d-client" placeholder="Optional client name" value={drafts.clientName} onChange={(e) => setDrafts({ ...drafts, clientName: e.target.value })} onBlur={() => void saveIdentity()} />
          </Field>
        </div>
        <div className="flex flex-wrap gap-2">
          {toolOnMatter('letters-notices') && <Link className={outlineLinkClass} to={`/matters/${matter.id}/generate?tool=letters-notices`}>Generate letter</Link>}
          {toolOnMatter('statutory-declarations') && <Link className={outlineLinkClass} to={`/matters/${matter.id}/generate?tool=statutory-declarations`}>Generate declaration</Link>}
          {toolOnMatter('leasehold-mud') && <Link className={outlineLinkClass} to={`/matters/${matter.id}/generate?tool=leasehold-mud`}>Generate document</Link>}
          {toolOnMatter('will-drafter') && <Link className={outlineLinkClass} to={`/matters/${matter.id}/wizard?tool=will-drafter`}>Draft will</Link>}
        </div>
        <section className="space-y-4" aria-labelledby="cp-h">
          <div>
            <h3 id="cp-h" className="font-semibold">Case profile</h3>
            <p className="text-sm text-muted-foreground">Shared context for any tools attached to this case — not limited to property work</p>
          </div>
          <div className="grid gap-4 sm:grid-cols-2">
            <Field id="d-type" label="Case type">
              <Select id="d-type" value={matterTypeOptions.some((o) => o.id === hub.matter_type && o.group !== 'non_conveyancing') ? hub.matter_type : ''} onChange={(e) => { const matter_type = e.target.value as MatterType; setHub({ ...hub, matter_type }); void saveMatter({ id: matter.id, matter_type }) }}>
                <option value="" disabled hidden />
                <optgroup label="General">{matterTypeOptions.filter((o) => o.group === 'general').map((o) => <option key={o.id} value={o.id}>{o.label}</option>)}</optgroup>
                <optgroup label="Conveyancing">{matterTypeOptions.filter((o) => o.group === 'conveyancing').map((o) => <option key={o.id} value={o.id}>{o.label}</option>)}</optgroup>
              </Select>
            </Field>
            <Field id="d-stage" label="Stage">
              <Select id="d-stage" value={hub.stage} onChange={(e) => { const stage = e.target.value as MatterStage; setHub({ ...hub, stage }); void saveMatter({ id: matter.id, stage }) }}>
                {Object.entries(matterStageLabels).map(([v, l]) => <option key={v} value={v}>{l}</option>)}
              </Select>
            </Field>
          </div>
          <Field id="d-subject" label="Subject"><Input id="d-subject" placeholder="What is this case about?" {...text('case_subject')} /></Field>
          <Field id="d-summary" label="Summary"><Textarea id="d-summary" rows={3} placeholder="Brief background, key issues, or scope of work" {...text('case_summary')} /></Field>
          <div className="grid gap-4 sm:grid-cols-2">
            <Field id="d-opp" label="Other party"><Input id="d-opp" placeholder="Opponent, vendor, or counterparty" {...text('opposing_party')} /></Field>
            <Field id="d-oppc" label="Other party contact"><Input id="d-oppc" placeholder="Solicitor, firm, or contact details" {...text('other_party_contact')} /></Field>
          </div>
          <details open={conveyancingOpen} className="rounded-md border p-4">
            <summary className="cursor-pointer font-medium">
              Property &amp; conveyancing details {!conveyancingOpen && <span className="text-xs font-normal text-muted-foreground">(optional)</span>}
            </summary>
            <div className="mt-4 grid gap-4 sm:grid-cols-2">
              <div className="sm:col-span-2"><Field id="d-addr" label="Property address"><Input id="d-addr" placeholder="Used by conveyancing tools when attached" {...text('property_address')} /></Field></div>
              <div className="sm:col-span-2">
                <Field id="d-folios" label="Folio(s)">
                  <Input id="d-folios" placeholder="e.g. DN1234F" value={folioText} onChange={(e) => { setFolioText(e.target.value); setProfile({ ...profile, folios: parseFolios(e.target.value) }) }} onBlur={() => saveProfile({ ...profile, folios: parseFolios(folioText) })} />
                </Field>
              </div>
              <Field id="d-vendor" label="Vendor / seller"><Input id="d-vendor" {...text('vendor_name')} /></Field>
              <Field id="d-purch" label="Purchaser / buyer"><Input id="d-purch" {...text('purchaser_name')} /></Field>
              <Field id="d-vsol" label="Vendor solicitor"><Input id="d-vsol" {...text('vendor_solicitor')} /></Field>
              <Field id="d-lender" label="Lender"><Input id="d-lender" {...text('lender')} /></Field>
            </div>
          </details>
        </section>
      </div>
    </details>
  )
}

export function DatesTab({ matter, hub, editing, readOnly }: TabProps & { readOnly: boolean }) {
  const { saveMatter, setHub } = editing
  const dates = hub.key_dates ?? {}
  const input = (f: KeyDateField) => (
    <Field key={f.key} id={`kd-${f.key}`} label={f.label}>
      <DateInput
        id={`kd-${f.key}`}
        // A matter's key dates are taken only as "%Y-%m-%d".
        paddedOnly
        readOnly={readOnly}
        value={dates[f.key as KeyDateKey] ?? ''}
        onChange={(e) => setHub({ ...hub, key_dates: withKeyDate(dates, f.key, e.target.value) })}
        onBlur={() => !readOnly && void saveMatter({ id: matter.id, key_dates: hub.key_dates })}
      />
    </Field>
  )
  return (
    <section className="rounded-lg border p-4" aria-labelledby="kd-h">
      <div className="mb-4 flex flex-wrap items-center justify-between gap-2">
        <h2 id="kd-h" className="flex items-center gap-2 font-semibold"><CalendarDays aria-hidden="true" className="size-4" />Key dates</h2>
        <Link className={outlineLinkClass} to={`/matters/${matter.id}/overview?tool=deadline-diary`}>View in Diary</Link>
      </div>
      <div className="grid gap-4 sm:grid-cols-2">{keyDateFields.map(input)}</div>
      <details className="mt-4">
        <summary className="cursor-pointer font-medium">Conveyancing dates <span className="text-xs font-normal text-muted-foreground">(optional)</span></summary>
        <div className="mt-4 grid gap-4 sm:grid-cols-2">{conveyancingDateFields.map(input)}</div>
      </details>
    </section>
  )
}
