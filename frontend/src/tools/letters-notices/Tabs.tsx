// The letters workspace's other tabs: overview, templates, guide, archive,
// export and history.
import { useEffect, useState } from 'react'
import { Link, useNavigate } from 'react-router-dom'
import { toast } from 'sonner'
import ArchiveExcerpt from '../../components/tool/documents/ArchiveExcerpt'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { DateDisplay } from '../../components/tool/templates/DateDisplay'
import { PlaceholderGuide } from '../../components/tool/templates/PlaceholderGuide'
import { TemplateLibraryEditor } from '../../components/tool/templates/TemplateLibraryEditor'
import { isFirmTemplate } from '../../components/tool/templates/rules'
import { useDemoActive } from '../../components/tool/templates/useDemoActive'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { useProfile } from '../../providers/ProfileProvider'
import { lettersApi, type FieldEntry, type GeneratedLetter, type LngAuditEntry, type LngTemplate } from './api'
import { useLng } from './LngContext'
import { auditActionLabel, LETTER_CATEGORIES, letterCategoryLabel, LETTERS_TOOL_ID, lettersTemplateClient, lettersWords, useLngTemplates } from './model'
import { LetterExportActions, LettersDisclaimer, tabHref } from './parts'
import { handOverExport, writtenText } from '../../lib/browserDownload'
import { failToast } from '../../lib/failToast'
import { useReadFailureToast } from '../../lib/useReadFailure'
import { ReadFailedLine } from '../../components/StatusReadFailed'
import { useListRead } from '../../lib/useListRead'

export function OverviewTab() {
  const { matterId, detail } = useLng()
  const navigate = useNavigate()
  if (!detail) return null
  return (
    <div className="space-y-4">
      <LettersDisclaimer />
      {detail.suggestions.length > 0 && (
        <Card>
          <CardHeader><CardTitle className="text-base">Suggested letters</CardTitle></CardHeader>
          <CardContent className="space-y-2">
            {detail.suggestions.map((s) => (
              <div key={`${s.template_id}-${s.reason}`} className="flex flex-wrap items-center justify-between gap-2 rounded-md border p-3" data-testid="lng-suggestion">
                <div className="space-y-1">
                  <p className="font-medium">{s.title}</p>
                  <p className="text-sm text-muted-foreground">{s.reason}</p>
                  <Badge variant="outline">{letterCategoryLabel(s.category)}</Badge>
                </div>
                <Button size="sm" onClick={() => navigate(tabHref(matterId, 'generate', { template: s.template_id }))}>Use</Button>
              </div>
            ))}
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Recent letters</CardTitle></CardHeader>
        <CardContent className="space-y-2">
          {detail.recent_letters.length === 0 ? (
            <p className="text-sm text-muted-foreground">No letters generated yet.</p>
          ) : (
            detail.recent_letters.map((l) => (
              <div key={l.id} className="flex flex-wrap items-center justify-between gap-2 rounded-md border p-3" data-testid="lng-recent-letter">
                <div>
                  <p className="font-medium">{l.title}</p>
                  <DateDisplay value={l.created_at} className="text-xs text-muted-foreground" />
                </div>
                <LetterExportActions letter={l} compact />
              </div>
            ))
          )}
          <Link className={outlineLinkClass} to={tabHref(matterId, 'generate')}>Generate letter</Link>
        </CardContent>
      </Card>
    </div>
  )
}

export function TemplatesTab() {
  const { matterId } = useLng()
  const { session } = useProfile()
  const profileId = session?.profileId ?? null
  const templates = useLngTemplates(profileId)
  // A library that could not be read is said so, never shown as one with no letter types.
  useReadFailureToast(templates, 'Failed to load templates', lettersWords.failWording)
  const grouping = useDemoActive()
  const [selected, setSelected] = useState<LngTemplate | null>(null)
  const [fields, setFields] = useState<FieldEntry[]>([])

  async function select(t: LngTemplate) {
    setSelected(t)
    try {
      setFields(await lettersApi.listAvailableFields(matterId))
    } catch (err) {
      failToast('Failed to load fields', err, lettersWords.failWording)
    }
  }

  // With demonstration files loaded, the firm's own Word template is what the user came to see.
  useEffect(() => {
    if (!grouping || selected || !templates.data) return
    const firm = templates.data.find(isFirmTemplate)
    if (firm) void select(firm)
  }, [grouping, selected, templates.data]) // eslint-disable-line react-hooks/exhaustive-deps

  async function star(t: LngTemplate) {
    if (!profileId) return
    try {
      await lettersApi.toggleFavourite(profileId, t.id)
      await templates.refetch()
    } catch {
      // A failed star changes nothing on screen.
    }
  }

  return (
    <div className="space-y-4">
      <p className="text-sm text-muted-foreground">Customise letter types for your firm. Upload a DOCX or edit text — changes apply across all cases.</p>
      <TemplateLibraryEditor templates={templates.data ?? []} categories={LETTER_CATEGORIES} withFilter selected={selected} onSelect={(t) => void select(t)} onFavourite={(t) => void star(t)}
        fields={fields} matterId={matterId} client={lettersTemplateClient} toolId={LETTERS_TOOL_ID} words={lettersWords} onUpdated={() => void templates.refetch()} unread={templates.isError && !templates.data}
        footer={(t) => <Link className={outlineLinkClass} to={tabHref(matterId, 'generate', { template: t.id })}>Use in Generate</Link>} />
    </div>
  )
}

export function GuideTab() {
  const { matterId } = useLng()
  const [fields, setFields] = useState<FieldEntry[] | undefined>(undefined)
  useEffect(() => {
    let live = true
    lettersApi.listAvailableFields(matterId).then((f) => {
      if (live) setFields(f)
    }, () => {})
    return () => {
      live = false
    }
  }, [matterId])
  return (
    <div className="space-y-4">
      <div>
        <h2 className="text-lg font-semibold">Template guide</h2>
        <p className="text-sm text-muted-foreground">How to use firm DOCX templates and every merge field available in Letters &amp; Notices.</p>
      </div>
      <PlaceholderGuide loadCatalog={lettersApi.listPlaceholderCatalog} toolId={LETTERS_TOOL_ID} words={lettersWords.guide} matterFields={fields} failWording={lettersWords.failWording} />
    </div>
  )
}

export function ArchiveTab() {
  const { detail } = useLng()
  return (
    <Card>
      <CardHeader><CardTitle className="text-base">Matter letter archive</CardTitle></CardHeader>
      <CardContent className="space-y-3">
        {!detail || detail.recent_letters.length === 0 ? (
          <p className="text-sm text-muted-foreground">No letters generated yet.</p>
        ) : (
          detail.recent_letters.map((l) => (
            <div key={l.id} className="space-y-2 rounded-md border p-3" data-testid="lng-archive-letter">
              <div>
                <p className="font-medium">{l.title}</p>
                <DateDisplay value={l.created_at} className="text-xs text-muted-foreground" />
              </div>
              <LetterExportActions letter={l} />
              <ArchiveExcerpt text={l.merged_text} title={l.title} />
            </div>
          ))
        )}
      </CardContent>
    </Card>
  )
}

export function ExportTab() {
  const { matterId } = useLng()
  const read = useListRead<GeneratedLetter>(() => lettersApi.listGenerated(matterId), matterId, 'Failed to load letters')
  const letters = read.list ?? []
  const [busy, setBusy] = useState(false)

  async function bundle() {
    if (!letters.length) return
    setBusy(true)
    try {
      const result = await lettersApi.exportBundle(letters[0].matter_id)
      toast.success(writtenText('ZIP saved to ', result.path))
      await handOverExport(result.path)
    } catch (err) {
      // A refusal says the tab's own words, as the tool's other failures do.
      failToast('Export failed', err, lettersWords.failWording)
    } finally {
      setBusy(false)
    }
  }

  return (
    <ExportPageLayout>
      <div>
        <h2 className="text-lg font-semibold">Generate &amp; Export</h2>
        <p className="text-sm text-muted-foreground">Export each letter as Word or PDF separately, or download a ZIP of all generated files.</p>
      </div>
      {read.failure ? (
        <ReadFailedLine what="The generated letters" error={read.failure.error} retrying={false} onRetry={read.retry} testId="lng-export-read-failed" />
      ) : read.list === null ? (
        <p className="text-sm text-muted-foreground">Loading exports…</p>
      ) : letters.length === 0 ? (
        <Card><CardContent className="pt-6 text-sm">No letters generated for this case yet. Use the Generate tab first.</CardContent></Card>
      ) : (
        letters.map((l) => (
          <Card key={l.id} data-testid="lng-export-letter">
            <CardHeader>
              <CardTitle className="text-base">{l.title}</CardTitle>
              <CardDescription><DateDisplay value={l.created_at} /></CardDescription>
            </CardHeader>
            <CardContent><LetterExportActions letter={l} /></CardContent>
          </Card>
        ))
      )}
      <Card>
        <CardHeader>
          <CardTitle className="text-base">Full package</CardTitle>
          <CardDescription>ZIP containing every generated Word and PDF file for this case, plus a manifest.</CardDescription>
        </CardHeader>
        <CardContent>
          <Button disabled={busy || letters.length === 0} onClick={() => void bundle()}>{busy ? 'Exporting…' : 'Export ZIP bundle'}</Button>
        </CardContent>
      </Card>
    </ExportPageLayout>
  )
}

export function HistoryTab() {
  const { matterId } = useLng()
  const read = useListRead<LngAuditEntry>(() => lettersApi.listAuditLog(matterId), matterId, 'Failed to load audit trail')
  const entries = read.list
  return (
    <Card>
      <CardHeader><CardTitle className="text-base">Audit trail</CardTitle></CardHeader>
      <CardContent>
        {read.failure ? (
          <ReadFailedLine what="The audit trail" error={read.failure.error} retrying={false} onRetry={read.retry} testId="lng-audit-read-failed" />
        ) : entries === null ? null : entries.length === 0 ? (
          <p className="text-sm text-muted-foreground">No audit entries yet.</p>
        ) : (
          <ul className="space-y-1 text-sm">
            {entries.map((e) => (
              <li key={e.id} data-testid="lng-audit-entry">{auditActionLabel(e.action)} — <DateDisplay value={e.created_at} /></li>
            ))}
          </ul>
        )}
      </CardContent>
    </Card>
  )
}
