// The eight reports of the matter, one file each, and the complete bundle.
import { useState } from 'react'
import { toast } from 'sonner'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { tdrApi } from './api'
import { failToast } from './parts'
import { exportTypes } from './rules'
import { handOverExport } from '../../lib/browserDownload'

export function ExportTab({ matterId }: { matterId: string }) {
  const [busy, setBusy] = useState<string | null>(null)

  async function exportOne(type: string) {
    setBusy(type)
    try {
      const r = await tdrApi.exportDocument(matterId, type)
      toast.success(`Exported to ${r.path}`)
      await handOverExport(r.path)
    } catch (err) {
      failToast(err, 'Export failed')
    } finally {
      setBusy(null)
    }
  }

  async function exportAll() {
    setBusy('bundle')
    try {
      const r = await tdrApi.exportBundle(matterId)
      toast.success(`Bundle exported (${r.files.length} files)`, { description: r.path })
    } catch (err) {
      failToast(err, 'Bundle export failed')
    } finally {
      setBusy(null)
    }
  }

  return (
    <ExportPageLayout>
      <div data-testid="tdr-export" className="space-y-4">
        <h2 className="text-xl font-semibold">Export</h2>
        <div className="grid gap-3 md:grid-cols-2">
          {exportTypes.map(([type, label]) => (
            <Card key={type}>
              <CardHeader><CardTitle className="text-base">{label}</CardTitle></CardHeader>
              <CardContent><Button aria-label={`Export ${label}`} disabled={busy !== null} onClick={() => void exportOne(type)}>{busy === type ? 'Exporting…' : 'Export'}</Button></CardContent>
            </Card>
          ))}
        </div>
        <Card>
          <CardHeader><CardTitle className="text-base">Full matter bundle</CardTitle></CardHeader>
          <CardContent><Button disabled={busy !== null} onClick={() => void exportAll()}>{busy === 'bundle' ? 'Exporting…' : 'Export complete bundle'}</Button></CardContent>
        </Card>
      </div>
    </ExportPageLayout>
  )
}
