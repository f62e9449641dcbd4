// A read-only, print-friendly view of the matter's registration as it will be lodged.
import { Fragment } from 'react'
import { Link } from 'react-router-dom'
import { LegalDisclaimer, PageSkeleton } from '../../components/common'
import { useAppSettings } from '../../providers/SettingsProvider'
import type { MatterDetail } from './api'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import BackToCase from './BackToCase'
import { categoryLabel, considerationLine, formLabel, roleLabel, statusLabel, TOOL_ID } from './rules'
import { formatShortDate } from '../../lib/dates'
import { blankAsNull } from '../../lib/blankAsNull'

const joined = (parts: (string | null | undefined)[]) => parts.filter((p) => p && p.trim() !== '').join(', ')

function shortDate(iso: string): string {
  const shown = formatShortDate(iso)
  return shown === iso ? '—' : shown
}

export default function PraPreview({ detail }: { detail: MatterDetail }) {
  const { settings, loading } = useAppSettings()
  // The solicitor's details and the disclaimer come from the firm's
  // settings: until they are read the page would print the defaults.
  if (loading) return <div data-testid="pra-preview-loading"><PageSkeleton /></div>
  const firm = settings.firm
  const m = detail.matter
  const first = detail.applications[0]?.application
  const solicitor: [string, string][] = ([
    ['Firm', firm.firm_name], ['Email', firm.email], ['Phone', firm.phone],
    ['Address', joined([firm.address_line1, firm.address_line2, firm.city, firm.county, firm.eircode])],
  ] as [string, string][]).filter(([, v]) => v)
  return (
    <div className="space-y-4" data-testid="pra-preview">
      <LegalDisclaimer />
      <div className="flex flex-wrap items-center gap-2">
        <BackToCase matterId={m.id} />
        <h2 className="text-xl font-semibold">Preview</h2><span className="text-sm text-muted-foreground">{blankAsNull(m.reference) ?? 'No reference'}</span>
        <Link className={`${outlineLinkClass} ml-auto`} to={`/matters/${m.id}/export?tool=${TOOL_ID}`}>Export</Link>
      </div>
      <article className="space-y-5 rounded-md border p-6 font-serif print:shadow-none">
        <header className="space-y-1 text-center">
          <p className="text-sm uppercase tracking-wide">Property Registration Authority</p>
          <h3 className="text-lg font-semibold">{first ? formLabel(first.form_type) : m.title}</h3>
          {first?.lr17_category ? <p>Category: {categoryLabel(first.lr17_category)}</p> : null}
          <p className="text-sm">{[blankAsNull(m.reference) ? `Ref: ${m.reference}` : null, statusLabel(m.status), shortDate(m.updated_at)].filter(Boolean).join(' · ')}</p>
          {m.client_name ? <p>Client: {m.client_name}{m.client_reference ? ` (${m.client_reference})` : ''}</p> : null}
        </header>
        {/* Headed even before the firm's details are filled in: the rows alone come and go with their values. */}
        <section><h4 className="font-semibold">Solicitor Details</h4>
          {solicitor.length ? <dl className="grid grid-cols-[auto_1fr] gap-x-4 text-sm">{solicitor.map(([k, v]) => <Fragment key={k}><dt>{k}</dt><dd>{v}</dd></Fragment>)}</dl> : null}
        </section>
        {detail.applications.length ? (
          <section className="space-y-2"><h4 className="font-semibold">Applications</h4>
            {detail.applications.map(({ application: a, parties }, i) => (
              <div key={a.id} className="text-sm">
                <p className="font-medium">Application {i + 1}: {formLabel(a.form_type)}</p>
                {a.lr17_category ? <p>Category: {categoryLabel(a.lr17_category)}</p> : null}
                {a.title ? <p>{a.title}</p> : null}
                {a.consideration ? <p>{considerationLine(a.consideration)}</p> : null}
                {parties.map((p) => {
                  const address = joined([p.address_line1, p.address_line2, p.city, p.county, p.eircode])
                  return (
                    <div key={p.id}>
                      <p>{roleLabel(p.party_type)}: {p.name}</p>
                      {address ? <p className="text-muted-foreground">{address}</p> : null}
                    </div>
                  )
                })}
              </div>
            ))}
          </section>
        ) : null}
        {detail.properties.length ? (
          <section className="space-y-2"><h4 className="font-semibold">Property Details</h4>
            {detail.properties.map(({ property: p, folios }, i) => (
              <div key={p.id} className="text-sm">
                <p className="font-medium">Property {i + 1}</p>
                <p>{joined([p.address, p.county, p.eircode])}</p>
                <p>Tenure: {p.tenure.charAt(0).toUpperCase() + p.tenure.slice(1)}</p>
                {p.description ? <p>{p.description}</p> : null}
                {folios.length ? <p>Folios: {folios.map((f) => f.folio_number).join(', ')}</p> : null}
              </div>
            ))}
          </section>
        ) : null}
        {detail.checklist_items.length ? (
          <section><h4 className="font-semibold">Documents Checklist</h4>
            <table className="w-full text-sm"><thead><tr><th className="text-left">Document</th><th className="text-left">Status</th><th className="text-left">Required</th></tr></thead>
              <tbody>{detail.checklist_items.map((i) => <tr key={i.id}><td>{i.label}</td><td>{i.completed ? 'Completed' : 'Pending'}</td><td>{i.required ? 'Yes' : 'No'}</td></tr>)}</tbody>
            </table>
          </section>
        ) : null}
        {m.notes ? <section><h4 className="font-semibold">Matter Notes</h4><p className="whitespace-pre-wrap text-sm">{m.notes}</p></section> : null}
      </article>
    </div>
  )
}
