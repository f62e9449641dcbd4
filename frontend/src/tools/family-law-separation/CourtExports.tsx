// The court documents: the consent order and the letter referring the
// parties to mediation, each as PDF or Word, written into the matter's
// folder and filed among its documents (downloaded too in a plain browser).
import { FileText } from 'lucide-react'
import { useExportRunner } from '../../components/tool/toolActions'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { exportCourtDocument, type CourtExportType } from './api'

const forms: ReadonlyArray<{ title: string; testId: string; types: ReadonlyArray<{ type: CourtExportType; label: string; ext: string }> }> = [
  {
    title: 'Consent order (FLS-2)',
    testId: 'fls-consent-order',
    types: [
      { type: 'consent_order_pdf', label: 'Consent order — court form', ext: 'pdf' },
      { type: 'consent_order_docx', label: 'Consent order — court form', ext: 'docx' },
    ],
  },
  {
    title: 'Mediation referral (FLS-3)',
    testId: 'fls-mediation-referral',
    types: [
      { type: 'mediation_referral_pdf', label: 'Mediation referral letter', ext: 'pdf' },
      { type: 'mediation_referral_docx', label: 'Mediation referral letter', ext: 'docx' },
    ],
  },
]

export default function CourtExports({ matterId }: { matterId: string }) {
  const { busy, run } = useExportRunner()
  return (
    <div className="space-y-4" data-testid="fls-court-documents">
      <p className="text-sm text-muted-foreground">Drawn from the separation record as it is saved: the parties, guardians, maintenance notes and property.</p>
      {forms.map((f) => (
        <Card key={f.title} data-testid={f.testId}>
          <CardHeader><CardTitle className="text-base">{f.title}</CardTitle></CardHeader>
          <CardContent>
            <ul className="divide-y">
              {f.types.map((t) => (
                <li key={t.type} className="flex flex-wrap items-center justify-between gap-2 py-2 text-sm" data-testid="fls-court-export" data-type={t.type}>
                  <span className="flex items-center gap-2"><FileText aria-hidden="true" className="size-4" />{t.label}<Badge variant="outline">{t.ext}</Badge></span>
                  <Button size="sm" variant="outline" aria-label={`Download ${t.label} (${t.ext.toUpperCase()})`} disabled={busy(t.type)}
                    onClick={() => void run(t.type, () => exportCourtDocument(matterId, t.type), 'Exported to ')}>{busy(t.type) ? '…' : 'Download'}</Button>
                </li>
              ))}
            </ul>
          </CardContent>
        </Card>
      ))}
    </div>
  )
}
