// The export tab's court documents: the consent order and the letter
// referring the parties to mediation, each as PDF or Word, written into the
// matter's folder and filed among its documents.
import { useState } from 'react'
import { toast } from 'sonner'
import { toastFailure } from '../../components/tool/templates'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { exportCourtDocument, type CourtExportType } from './api'

const documents: ReadonlyArray<{ title: string; pdf: CourtExportType; docx: CourtExportType }> = [
  { title: 'Consent order', pdf: 'consent_order_pdf', docx: 'consent_order_docx' },
  { title: 'Mediation referral letter', pdf: 'mediation_referral_pdf', docx: 'mediation_referral_docx' },
]

export default function CourtExports({ matterId }: { matterId: string }) {
  const [busy, setBusy] = useState<CourtExportType | null>(null)
  async function run(type: CourtExportType, label: string) {
    setBusy(type)
    try {
      const r = await exportCourtDocument(matterId, type)
      toast.success(`${label} saved to ${r.path}`)
    } catch (err) {
      toastFailure(err, 'Export failed')
    } finally {
      setBusy(null)
    }
  }
  return (
    <Card data-testid="fls-court-documents">
      <CardHeader><CardTitle className="text-base">Court documents</CardTitle></CardHeader>
      <CardContent className="space-y-3">
        <p className="text-sm text-muted-foreground">Drawn from the separation record as it is saved: the parties, guardians, maintenance notes and property.</p>
        {documents.map((d) => (
          <div key={d.pdf} className="flex flex-wrap items-center gap-2">
            <span className="min-w-48 text-sm font-medium">{d.title}</span>
            <Button variant="outline" disabled={busy !== null} onClick={() => void run(d.pdf, `${d.title} PDF`)}>{`${d.title} — PDF`}</Button>
            <Button variant="outline" disabled={busy !== null} onClick={() => void run(d.docx, `${d.title} Word document`)}>{`${d.title} — Word`}</Button>
          </div>
        ))}
      </CardContent>
    </Card>
  )
}
