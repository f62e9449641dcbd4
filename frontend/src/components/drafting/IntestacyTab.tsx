// The comparison with the shares on intestacy under the Succession Act 1965.
import { useEffect, useRef, useState } from 'react'
import { toast } from 'sonner'
import { Button } from '../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { errorText } from '../../lib/errorText'
import { formatPercent, intestacyRelationshipLabel, maritalLabel } from './model'
import { useDraftTool, useDraftWords, useWd } from './DraftContext'

export default function IntestacyTab() {
  const { matterId, detail, updateDetail } = useWd()
  const tool = useDraftTool()
  const words = useDraftWords()
  const [busy, setBusy] = useState(false)
  const opened = useRef<string | null>(null)

  async function recompute() {
    if (!detail) return
    setBusy(true)
    try {
      const rows = await tool.api.computeIntestacy(detail)
      updateDetail((d) => ({ ...d, intestacy_comparison: rows }))
    } catch (err) {
      toast.error(errorText(err, 'Could not compute intestacy'))
    } finally {
      setBusy(false)
    }
  }

  // Once per matter: a draft without a comparison gets one.
  useEffect(() => {
    if (!detail || opened.current === matterId) return
    opened.current = matterId
    if (detail.intestacy_comparison.length === 0) void recompute()
  }) // eslint-disable-line react-hooks/exhaustive-deps

  if (!detail) return null
  const t = detail.testator
  return (
    <div className="space-y-4" data-testid="wd-intestacy">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div>
          <h2 className="text-xl font-semibold">{words.intestacy.heading}</h2>
          {words.intestacy.lines.map((l) => <p key={l} className="text-sm text-muted-foreground">{l}</p>)}
        </div>
        <Button variant="outline" disabled={busy} onClick={() => void recompute()}>{busy ? 'Recomputing…' : 'Recompute'}</Button>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Testator profile</CardTitle></CardHeader>
        <CardContent className="space-y-1 text-sm">
          <p className="font-medium">{t.full_name || 'Unnamed'}</p>
          <p>{maritalLabel(detail.marital_status)}</p>
          {t.is_married && t.spouse_name && <p>Spouse: {t.spouse_name}</p>}
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Intestacy distribution</CardTitle></CardHeader>
        <CardContent>
          {detail.intestacy_comparison.length === 0 ? (
            <p className="text-sm text-muted-foreground">Complete testator details to generate an intestacy comparison.</p>
          ) : (
            <div className="overflow-x-auto">
              <table className="w-full text-sm" data-testid="wd-intestacy-table">
                <thead>
                  <tr className="border-b text-left">
                    <th scope="col" className="py-2 pr-3">Beneficiary</th>
                    <th scope="col" className="py-2 pr-3">Relationship</th>
                    <th scope="col" className="py-2 pr-3">Share</th>
                    <th scope="col" className="py-2">%</th>
                  </tr>
                </thead>
                <tbody>
                  {detail.intestacy_comparison.map((r, i) => (
                    <tr key={i} className="border-b align-top">
                      <td className="py-2 pr-3">{r.beneficiary_label}{r.notes && <p className="text-xs text-muted-foreground">{r.notes}</p>}</td>
                      <td className="py-2 pr-3">{intestacyRelationshipLabel(r.relationship, detail.marital_status)}</td>
                      <td className="py-2 pr-3">{r.share_fraction}</td>
                      <td className="py-2">{formatPercent(r.share_percent)}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
          <p className="mt-3 text-xs text-muted-foreground">This comparison is indicative only. Irish intestacy rules depend on surviving spouse, children, parents and other next-of-kin. Always verify against current legislation and professional advice.</p>
        </CardContent>
      </Card>
    </div>
  )
}
