// The workspace guide and the archive of generated documents.
import { dateIE } from '../../lib/dates'
import { useState } from 'react'
import { useQuery } from '@tanstack/react-query'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Input } from '../../components/ui/input'
import { tdrApi } from './api'
import { Disclaimer } from './parts'

const guide: [string, string][] = [
  ['1. Import context', 'Bring property, party and search facts in from Contract for Sale, Searches & Due Diligence or Requisitions on Title on the overview.'],
  ['2. Investigate', 'Work through the investigation checklist, record notes, and run auto-detection to raise defects from search findings.'],
  ['3. Resolve', 'Classify each defect, generate resolution options, model what-if scenarios and push requisitions, undertakings or special conditions.'],
  ['4. Document & export', 'Generate documents from the template library, export reports and the complete bundle for the file.'],
]

export function GuideTab() {
  return (
    <div className="space-y-4" data-testid="tdr-guide">
      <Disclaimer />
      <h2 className="text-xl font-semibold">Workspace guide</h2>
      <div className="grid gap-3 md:grid-cols-2">
        {guide.map(([title, text]) => (
          <Card key={title}><CardHeader><CardTitle className="text-base">{title}</CardTitle></CardHeader><CardContent className="text-sm">{text}</CardContent></Card>
        ))}
      </div>
    </div>
  )
}

export function ArchiveTab() {
  const [search, setSearch] = useState('')
  const filter = { search: search.trim() ? search.trim() : null }
  const hits = useQuery({ queryKey: ['tdr-archive', filter], queryFn: () => tdrApi.searchArchive(filter), retry: false })
  return (
    <div className="space-y-4" data-testid="tdr-archive">
      <h2 className="text-xl font-semibold">Document archive</h2>
      <Input aria-label="Search archive" placeholder="Search archive…" value={search} onChange={(e) => setSearch(e.target.value)} />
      {(hits.data ?? []).length === 0 ? (
        <p className="text-sm text-muted-foreground">No archived documents yet.</p>
      ) : (
        <ul className="divide-y rounded-md border">
          {(hits.data ?? []).map((h) => (
            <li key={h.document.id} className="p-3 text-sm" data-testid="tdr-archive-hit">
              <p className="font-medium">{h.document.title}</p>
              <p className="text-muted-foreground">{h.matter_title}{h.matter_reference ? ` · ${h.matter_reference}` : ''} · {dateIE(h.document.created_at)}</p>
            </li>
          ))}
        </ul>
      )}
    </div>
  )
}
