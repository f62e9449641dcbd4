// The leasehold file at a glance: the figures, the property, the management
// company's constitution (upload and the clauses found in it), the risk
// flags, the suggested documents and the latest generated ones.
import { useState } from 'react'
import { Link, useNavigate } from 'react-router-dom'
import { toast } from 'sonner'
import { AlertTriangle, CircleAlert, Info } from 'lucide-react'
import { DisclaimerBanner, displayDateTime } from '../../components/tool/templates'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Switch } from '../../components/ui/switch'
import { chooseFile, dataUrlBase64 } from '../../lib/fileChooser'
import { cn } from '../../lib/cn'
import { lmudApi, type RiskFlag } from './api'
import { BUILTIN_DISCLAIMER, categoryLabel, checklistDone, clauseCategoryLabel, modeLabel, severityLabel, TOOL_ID } from './model'
import type { TabProps } from './tabs'
import { DocumentExportButtons } from './exportButtons'
import { fixedToast } from '../../lib/failToast'
import { dateTimeIE } from '../../lib/dates'

export const tabPath = (matterId: string, tab: string, template?: string) =>
  `/matters/${matterId}/${tab}?tool=${TOOL_ID}${template ? `&template=${encodeURIComponent(template)}` : ''}`

const severityStyle: Record<string, string> = {
  critical: 'border-red-300 bg-red-50 text-red-900',
  high: 'border-orange-300 bg-orange-50 text-orange-900',
  medium: 'border-amber-300 bg-amber-50 text-amber-900',
}

function Figure({ label, value }: { label: string; value: string | number }) {
  return (
    <Card>
      <CardContent className="pt-4">
        <p className="text-xs text-muted-foreground">{label}</p>
        <p className="text-2xl font-semibold" data-testid={`lmud-figure-${label.toLowerCase().replace(/\s+/g, '-')}`}>{value}</p>
      </CardContent>
    </Card>
  )
}

// A mitigated flag is shown faded: its severity's colours give way to the
// muted grey of settled things, on a dashed edge, its sign dimmed. The words
// take the muted text colour rather than a lowered opacity, so they can
// still be read against the box.
const mitigatedStyle = 'border-dashed border-border bg-muted text-muted-foreground'

function FlagRow({ flag, onMitigated }: { flag: RiskFlag; onMitigated: (v: boolean) => void }) {
  const Icon = flag.severity === 'critical' || flag.severity === 'high' ? CircleAlert : flag.severity === 'medium' ? AlertTriangle : Info
  const colours = flag.mitigated ? mitigatedStyle : (severityStyle[flag.severity] ?? 'border-blue-300 bg-blue-50 text-blue-900')
  return (
    <li className={cn('flex gap-3 rounded-md border p-3', colours)} data-testid={`lmud-risk-${flag.key}`}>
      <Icon aria-hidden="true" className={cn('mt-0.5 size-4 shrink-0', flag.mitigated && 'opacity-50')} />
      <div className="flex-1 space-y-1">
        <p className="flex flex-wrap items-center gap-2 text-sm font-medium">
          {flag.label}
          <Badge variant="outline">{severityLabel(flag.severity)}</Badge>
          {flag.mitigated && <Badge variant="secondary">Mitigated</Badge>}
        </p>
        <p className="text-sm">{flag.description}</p>
      </div>
      <label className="flex items-center gap-2 text-sm">
        <Switch checked={flag.mitigated} onCheckedChange={onMitigated} label={`Mitigated: ${flag.label}`} />
        <span>Mitigated</span>
      </label>
    </li>
  )
}

export function OverviewTab({ matterId, detail, edit, reload, saveWaitingEdit }: TabProps) {
  const navigate = useNavigate()
  const [uploading, setUploading] = useState(false)
  const [recomputing, setRecomputing] = useState(false)
  const openQueries = detail.queries.filter((q) => q.status !== 'closed').length
  const openRisks = detail.risks.filter((r) => !r.mitigated).length
  const p = detail.property
  const c = detail.mud_constitution

  async function upload() {
    let file
    try {
      file = await chooseFile(['docx', 'pdf', 'txt'])
    } catch (err) {
      fixedToast('Upload failed', err, { ownErrors: true })
      return
    }
    if (!file) return
    setUploading(true)
    try {
      // The upload changes the stored document and the reload replaces the
      // working copy: what was typed is stored first.
      await saveWaitingEdit()
      const answer = await lmudApi.uploadConstitution(matterId, file.name, dataUrlBase64(await file.dataUrl()))
      await reload()
      toast.success(`Extracted ${answer.constitution.clauses.length} clause(s) from constitution`)
    } catch (err) {
      fixedToast('Upload failed', err, { ownErrors: true })
    } finally {
      setUploading(false)
    }
  }

  async function recompute() {
    setRecomputing(true)
    try {
      const risks = await lmudApi.recomputeRisks(detail)
      edit((d) => ({ ...d, risks }))
      toast.success('Risk flags updated')
    } catch (err) {
      fixedToast('Could not recompute risks', err, { ownErrors: true })
    } finally {
      setRecomputing(false)
    }
  }

  return (
    <div className="space-y-4" data-testid="lmud-overview">
      <DisclaimerBanner defaultText={BUILTIN_DISCLAIMER} />
      <div className="grid gap-3 sm:grid-cols-4">
        <Figure label="Mode" value={modeLabel(detail.meta.mode)} />
        <Figure label="Checklist" value={`${checklistDone(detail.checklist)}/${detail.checklist.length}`} />
        <Figure label="Open queries" value={openQueries} />
        <Figure label="Risk flags" value={openRisks} />
      </div>
      {p.property_address !== '' && (
        <Card>
          <CardHeader><CardTitle className="text-base">Property</CardTitle></CardHeader>
          <CardContent className="space-y-1 text-sm">
            <p>{p.property_address}</p>
            {p.development_name && <p>{p.development_name}</p>}
            {p.unit_number && <p>{`Unit ${p.unit_number}`}</p>}
            <Link className="underline" to={tabPath(matterId, 'property')}>Edit property details</Link>
          </CardContent>
        </Card>
      )}
      <Card data-testid="lmud-constitution">
        <CardHeader className="flex flex-row items-start justify-between gap-2">
          <div>
            <CardTitle className="text-base">MUD constitution</CardTitle>
            <p className="text-sm text-muted-foreground">Upload DOCX or PDF to extract service charge, repair, insurance and assignment clauses.</p>
          </div>
          <Button variant="outline" disabled={uploading} onClick={() => void upload()}>{uploading ? 'Processing…' : c ? 'Replace file' : 'Upload constitution'}</Button>
        </CardHeader>
        <CardContent className="space-y-2 text-sm">
          {!c ? <p className="text-muted-foreground">No MUD constitution uploaded yet. Upload the management company constitution or house rules to auto-extract key clauses.</p> : (
            <>
              <p className="font-medium">{c.file_name}</p>
              <p className="text-muted-foreground">{`${c.source_type.toUpperCase().replace(/_/g, ' ')} · ${dateTimeIE(c.uploaded_at)}`}</p>
              {c.clauses.length === 0 ? <p>No key clauses detected — review the uploaded document manually.</p> : (
                <ul className="space-y-2">
                  {c.clauses.map((cl, i) => (
                    <li key={i} className="rounded-md border p-2">
                      <p className="flex flex-wrap gap-2 font-medium">{cl.title}<Badge variant="outline">{clauseCategoryLabel(cl.category)}</Badge><span className="text-xs text-muted-foreground">{`Confidence ${cl.confidence}%`}</span></p>
                      <p className="text-muted-foreground">{cl.excerpt}</p>
                    </li>
                  ))}
                </ul>
              )}
              {c.raw_text_preview && (
                <details>
                  <summary className="cursor-pointer">Text preview</summary>
                  <pre className="whitespace-pre-wrap text-xs">{c.raw_text_preview}</pre>
                </details>
              )}
            </>
          )}
        </CardContent>
      </Card>
      <Card data-testid="lmud-risks">
        <CardHeader className="flex flex-row items-center justify-between gap-2">
          <CardTitle className="flex items-center gap-2 text-base">Risk flags{openRisks > 0 && <Badge variant="destructive">{openRisks}</Badge>}</CardTitle>
          <Button variant="outline" disabled={recomputing} onClick={() => void recompute()}>Recompute</Button>
        </CardHeader>
        <CardContent>
          {detail.risks.length === 0 ? <p className="text-sm text-muted-foreground">No risk flags identified. Complete property, compliance and lease review sections, then recompute.</p> : (
            <ul className="space-y-2">
              {detail.risks.map((r, n) => <FlagRow key={`${n}:${r.key}`} flag={r} onMitigated={(v) => edit((d) => ({ ...d, risks: d.risks.map((x, at) => (at === n ? { ...x, mitigated: v } : x)) }))} />)}
            </ul>
          )}
        </CardContent>
      </Card>
      {detail.suggestions.length > 0 && (
        <Card data-testid="lmud-suggestions">
          <CardHeader><CardTitle className="text-base">Suggested documents</CardTitle></CardHeader>
          <CardContent>
            <ul className="space-y-2">
              {detail.suggestions.map((s) => (
                <li key={s.template_id} className="flex flex-wrap items-center justify-between gap-2 text-sm">
                  <div>
                    <p className="font-medium">{s.title}</p>
                    <p className="text-muted-foreground">{s.reason}</p>
                    <Badge variant="outline">{categoryLabel(s.category)}</Badge>
                  </div>
                  <Button size="sm" variant="outline" onClick={() => navigate(tabPath(matterId, 'generate', s.template_id))}>Use</Button>
                </li>
              ))}
            </ul>
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Recent documents</CardTitle></CardHeader>
        <CardContent className="space-y-2">
          {detail.recent_documents.length === 0 ? <p className="text-sm text-muted-foreground">No documents generated yet.</p> : (
            <ul className="space-y-2">
              {detail.recent_documents.map((g) => (
                <li key={g.id} className="flex flex-wrap items-center justify-between gap-2 text-sm">
                  <div><p className="font-medium">{g.title}</p><p className="text-muted-foreground">{displayDateTime(g.created_at)}</p></div>
                  <DocumentExportButtons document={g} compact />
                </li>
              ))}
            </ul>
          )}
          <Button onClick={() => navigate(tabPath(matterId, 'generate'))}>Generate document</Button>
        </CardContent>
      </Card>
    </div>
  )
}
