// The invoice archive: every invoice the viewer may see, found by its
// number, the matter's title or reference, or the client.
import { useState } from 'react'
import { useQuery } from '@tanstack/react-query'
import type { Viewer } from '../../api/session'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input } from '../../components/ui/input'
import { trbApi } from './api'
import { dateTimeIE } from '../../lib/dates'
import { errorText } from '../../lib/errorText'
import { invoiceStatusLabel, money } from './model'

export default function ArchiveCard({ viewer }: { viewer: Viewer }) {
  const [search, setSearch] = useState('')
  const archive = useQuery({
    queryKey: ['time-billing-archive', search, viewer.viewerProfileId, viewer.viewerIsMaster],
    queryFn: () => trbApi.searchArchive(search.trim() || null, viewer),
  })
  return (
    <Card>
      <CardHeader>
        <CardTitle>Invoice archive</CardTitle>
        <CardDescription>Search issued and draft invoices across matters you can access.</CardDescription>
      </CardHeader>
      <CardContent className="space-y-3">
        <Field id="trb-archive-search" label="Search"><Input id="trb-archive-search" placeholder="Invoice number, matter or client…" value={search} onChange={(e) => setSearch(e.target.value)} /></Field>
        {/* A search that could not be answered says why, never that the archive is empty or that nothing matched. */}
        {archive.error ? <p role="alert" className="text-sm text-destructive">{errorText(archive.error, 'Failed to search archive')}</p>
          : archive.data && archive.data.length === 0 ? <p className="text-sm text-muted-foreground">No invoices in archive.</p> : (
          <ul className="space-y-1 text-sm" data-testid="trb-archive">
            {(archive.data ?? []).map((h) => (
              <li key={h.invoice.id} className="flex flex-wrap gap-2 border-t pt-1">
                <span className="font-medium">{h.invoice.invoice_number}</span>
                <span>{h.matter_title}{h.client_name ? ` · ${h.client_name}` : ''}</span>
                <span className="text-muted-foreground">{dateTimeIE(h.invoice.created_at)} · {invoiceStatusLabel(h.invoice.status)}</span>
                <span className="font-medium">{money(h.invoice.gross_cents)}</span>
              </li>
            ))}
          </ul>
        )}
      </CardContent>
    </Card>
  )
}
