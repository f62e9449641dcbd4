// The matter hub's forms tab: the official form catalogue as this matter sees
// it. Pick a form, load it (downloaded live where the publisher allows it,
// else the practice prep pack, or the firm's own uploaded copy), preview how
// the matter's data fills it, and export it as Word or PDF.
import { useCallback, useEffect, useRef, useState } from 'react'
import { useSearchParams } from 'react-router-dom'
import { toast } from 'sonner'
import { ReadFailedLine } from '../../../components/StatusReadFailed'
import { Ban, Clock, Download, FileText, RefreshCw, Search } from 'lucide-react'
import { chooseFile, dataUrlBase64 } from '../../../lib/fileChooser'
import { openerApi } from '../../../api/opener'
import { officialFormsApi, type OfficialForm, type OfPreviewResult } from '../../../api/officialForms'
import { LegalDisclaimer } from '../../../components/common'
import { Badge } from '../../../components/ui/badge'
import { Button } from '../../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../../components/ui/card'
import { Input, Label, Select } from '../../../components/ui/input'
import { cn } from '../../../lib/cn'
// A failed command is told in its own words, the action's text only when it has none.
import { reasonToast } from '../../../lib/failToast'
import { ensureLibreOfficeFor, openOrReveal, showExportError } from './exportActions'
import {
  exportNotice, filterForms, groupByCategory, mainActionLabel, officialFormCategories, pickFormFromParam,
  readRecentForms, recordRecentForm, tierLabel, tierSummary, tierTone,
} from './rules'
import { DocumentFillPreview } from './DocumentFillPreview'
import { dateIE } from '../../../lib/dates'

export interface OfficialFormsPanelProps {
  matterId: string
  profileId: string | null
  matterUpdatedAt: string
  onExported: () => void
}

function safeStorage(): Pick<Storage, 'getItem' | 'setItem'> {
  try {
    return window.localStorage
  } catch {
    return { getItem: () => null, setItem: () => {} }
  }
}

function localDate(iso: string): string {
  return dateIE(iso)
}

function TierBadge({ tier }: { tier: string }) {
  const tone = tierTone(tier)
  return (
    <Badge variant="outline" className={cn(tone === 'green' && 'border-green-500 text-green-700', tone === 'amber' && 'border-amber-400 text-amber-800')}>
      {tier === 'fetch' ? <Download aria-hidden="true" className="size-3" /> : <Ban aria-hidden="true" className="size-3" />}
      {tierLabel(tier)}
    </Badge>
  )
}

function FormButton({ form, selected, onSelect, compact }: { form: OfficialForm; selected: boolean; onSelect: () => void; compact?: boolean }) {
  return (
    <button type="button" onClick={onSelect} aria-pressed={selected} data-testid="official-form-item"
      className={cn('flex w-full items-center gap-3 rounded-md border p-2 text-left text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring',
        form.fetch_tier !== 'fetch' && 'border-l-4 border-l-amber-400', selected && 'border-primary bg-primary/5')}>
      <span className="min-w-0 flex-1">
        <span className="block truncate font-medium">{form.display_name}</span>
        <span className="block truncate text-xs text-muted-foreground">{compact ? form.short_code : `${form.short_code} · ${form.version_label}`}</span>
      </span>
      <span className="flex shrink-0 flex-wrap justify-end gap-1">
        <TierBadge tier={form.fetch_tier} />
        {!compact && form.is_stale && <Badge variant="outline" className="border-amber-400 text-amber-800">Stale</Badge>}
      </span>
    </button>
  )
}

export function OfficialFormsPanel({ matterId, profileId, matterUpdatedAt, onExported }: OfficialFormsPanelProps) {
  const [params] = useSearchParams()
  const [forms, setForms] = useState<OfficialForm[]>([])
  const [category, setCategory] = useState('all')
  const [search, setSearch] = useState('')
  const [selectedId, setSelectedId] = useState<string | null>(null)
  const [selected, setSelected] = useState<OfficialForm | null>(null)
  const [preview, setPreview] = useState<OfPreviewResult | null>(null)
  const [listLoading, setListLoading] = useState(true)
  const [loadingForm, setLoadingForm] = useState(false)
  const [previewing, setPreviewing] = useState(false)
  const [exporting, setExporting] = useState<'word' | 'pdf' | null>(null)
  const [uploading, setUploading] = useState(false)
  const [checking, setChecking] = useState(false)
  const [recent, setRecent] = useState<string[]>(() => readRecentForms(safeStorage()))
  const handledParam = useRef<string | null>(null)
  // The form the user chose last: an answer about any other form arrives late
  // and must not take the card (an export would then fill the wrong form).
  const chosenId = useRef<string | null>(null)
  // Counts the choices: choosing the form already on the card clears its
  // preview too, and must build it again though the form id stays the same.
  const [choices, setChoices] = useState(0)
  const formParam = params.get('form')

  // Only the list asked for last is shown: a category left before its list
  // answered must not fill the list under the category chosen since.
  const listSeq = useRef(0)
  // A list that could not be read is said in the list's place: an empty one
  // (or the last category's) would read as forms this category does not hold.
  const [listFailure, setListFailure] = useState<{ error: unknown } | null>(null)
  const loadList = useCallback(async () => {
    const seq = ++listSeq.current
    setListLoading(true)
    try {
      const list = await officialFormsApi.listForms(category === 'all' ? null : category)
      if (seq === listSeq.current) {
        setForms(list)
        setListFailure(null)
      }
    } catch (err) {
      if (seq === listSeq.current) {
        setForms([])
        setListFailure({ error: err })
      }
    } finally {
      if (seq === listSeq.current) setListLoading(false)
    }
  }, [category])
  useEffect(() => {
    void loadList()
  }, [loadList])

  // The card shows the chosen form from the list at once, then as the back
  // end reads it; a form that cannot be read again stays on the card.
  const selectForm = useCallback(async (chosen: OfficialForm) => {
    const id = chosen.id
    chosenId.current = id
    setSelectedId(id)
    setSelected((current) => (current?.id === id ? current : chosen))
    setPreview(null)
    setChoices((n) => n + 1)
    setRecent(recordRecentForm(safeStorage(), id))
    try {
      const f = await officialFormsApi.getForm(id)
      if (chosenId.current === f.id) setSelected(f)
    } catch (err) {
      reasonToast('Failed to load form', err)
    }
  }, [])

  // The guided demo names a form in the page address; it is picked once per value.
  useEffect(() => {
    if (!formParam || !forms.length || handledParam.current === formParam) return
    const hit = pickFormFromParam(forms, formParam)
    if (!hit) return
    handledParam.current = formParam
    setCategory('all')
    setSearch('')
    void selectForm(hit)
  }, [formParam, forms, selectForm])

  const previewSeq = useRef(0)
  const rebuildPreview = useCallback(async () => {
    // A load begun on an earlier form rebuilds the preview of the form chosen now.
    const id = chosenId.current ?? selectedId
    if (!id) return
    const seq = ++previewSeq.current
    setPreviewing(true)
    try {
      const p = await officialFormsApi.generatePreview(id, matterId)
      if (seq === previewSeq.current) setPreview(p)
    } catch (err) {
      reasonToast('Preview failed', err)
    } finally {
      if (seq === previewSeq.current) setPreviewing(false)
    }
  }, [selectedId, matterId])
  useEffect(() => {
    void rebuildPreview()
  }, [rebuildPreview, matterUpdatedAt, choices])

  function replaceForm(f: OfficialForm) {
    if (chosenId.current === f.id) setSelected(f)
    setForms((list) => list.map((x) => (x.id === f.id ? f : x)))
  }

  async function loadForm() {
    if (!selected) return
    setLoadingForm(true)
    try {
      const f = await officialFormsApi.fetchForm(selected.id)
      replaceForm(f)
      await rebuildPreview()
      toast.success(`Loaded ${f.display_name}`)
    } catch (err) {
      reasonToast('Load failed', err)
    } finally {
      setLoadingForm(false)
    }
  }

  async function checkForUpdate() {
    if (!selected) return
    setChecking(true)
    try {
      const r = await officialFormsApi.refreshForm(selected.id)
      replaceForm(r.form)
      await rebuildPreview()
      if (r.new_placeholders.length) toast.warning(`New placeholders detected: ${r.new_placeholders.join(', ')}`)
      else toast.success('Form refreshed — no new placeholders')
    } catch (err) {
      reasonToast('Refresh failed', err)
    } finally {
      setChecking(false)
    }
  }

  async function upload() {
    if (!selected) return
    setUploading(true)
    try {
      const picked = await chooseFile(['docx', 'pdf'])
      if (!picked) return
      const f = await officialFormsApi.uploadForm({ formId: selected.id, fileName: picked.name, contentBase64: dataUrlBase64(await picked.dataUrl()) })
      replaceForm(f)
      await rebuildPreview()
      toast.success('Form file uploaded')
    } catch (err) {
      reasonToast('Upload failed', err)
    } finally {
      setUploading(false)
    }
  }

  async function exportForm(format: 'word' | 'pdf') {
    if (!selected) return
    if (!(await ensureLibreOfficeFor({ format, fileFormat: selected.file_format }))) return
    setExporting(format)
    try {
      const answer = await officialFormsApi.exportDocument({ formId: selected.id, matterId, format, profileId })
      const n = exportNotice(format, answer)
      const opts = {
        description: n.description,
        ...(n.durationMs ? { duration: n.durationMs } : {}),
        ...(n.settingsAction ? { action: { label: 'Settings', onClick: () => { window.location.hash = '#/settings?section=document-production' } } } : {}),
      }
      if (n.kind === 'warning') toast.warning(n.title, opts)
      else toast.success(n.title, opts)
      await openOrReveal(answer.path, format === 'word' ? 'Word document' : 'PDF')
      onExported()
      void rebuildPreview()
    } catch (err) {
      showExportError(err, 'Export failed')
    } finally {
      setExporting(null)
    }
  }

  const shown = filterForms(forms, search)
  const summary = tierSummary(forms)
  const recentForms = recent.map((id) => forms.find((f) => f.id === id)).filter((f): f is OfficialForm => !!f)
  const action = selected ? mainActionLabel(selected) : ''
  const openSource = (url: string | null) => url && void openerApi.openUrl(url).catch((err) => reasonToast('Could not open the address', err))

  return (
    <div data-testid="official-forms-panel" className="space-y-4">
      <LegalDisclaimer variant="compact" className="rounded-md border" />
      {!listLoading && forms.length > 0 && (
        <p className="rounded-md bg-muted p-3 text-sm" data-testid="tier-summary">
          <strong>{summary.live}</strong> form{summary.live === 1 ? '' : 's'} download live from Tailte Éireann (LR 17, LR 2, LR 3).{' '}
          <strong>{summary.other}</strong> cannot be fetched — prep packs with autofill, or file on Revenue / Courts / RTB sites.
        </p>
      )}
      {selected && formParam && (
        <div className="flex flex-wrap items-center gap-3 rounded-md border border-primary bg-primary/5 p-3 text-sm">
          <span className="min-w-0 flex-1"><strong>{selected.display_name}</strong> — Guided demo picked this form. Click <strong>{action}</strong>, check the fill report, then Export Word or PDF.</span>
          <Button size="lg" disabled={loadingForm || previewing} onClick={() => void loadForm()}>{loadingForm ? 'Loading…' : action}</Button>
        </div>
      )}
      <div className="flex flex-wrap items-end gap-2">
        <div className="relative min-w-48 flex-1">
          <Label htmlFor="of-search" className="sr-only">Search forms</Label>
          <Search aria-hidden="true" className="pointer-events-none absolute top-3 left-3 size-4 text-muted-foreground" />
          <Input id="of-search" className="pl-9" placeholder="Search by name or code…" value={search} onChange={(e) => setSearch(e.target.value)} />
        </div>
        <div>
          <Label htmlFor="of-category" className="sr-only">Category</Label>
          <Select id="of-category" className="w-48" value={category} onChange={(e) => setCategory(e.target.value)}>
            <option value="all">All categories</option>
            {officialFormCategories.map((c) => <option key={c.id} value={c.id}>{c.label}</option>)}
          </Select>
        </div>
        <Button variant="ghost" size="icon" aria-label="Reload forms" disabled={listLoading} onClick={() => void loadList()}><RefreshCw aria-hidden="true" /></Button>
      </div>

      {listLoading ? <p className="text-sm text-muted-foreground">Loading official forms…</p>
        : listFailure ? <ReadFailedLine what="The official forms" error={listFailure.error} retrying={false} onRetry={() => void loadList()} testId="official-forms-unread" className="text-destructive" />
        : forms.length === 0 ? <p className="text-sm text-muted-foreground">No forms in this category.</p>
        : shown.length === 0 ? <p className="text-sm text-muted-foreground">No forms match your search.</p>
        : (
          <div className="space-y-3" data-testid="official-forms-list">
            {!search.trim() && recentForms.length > 0 && (
              <section aria-label="Recently used" className="space-y-1">
                <p className="flex items-center gap-1.5 text-xs font-semibold text-muted-foreground"><Clock aria-hidden="true" className="size-3.5" />Recently used</p>
                <div className="grid gap-1 sm:grid-cols-2">
                  {recentForms.map((f) => <FormButton key={f.id} form={f} compact selected={f.id === selectedId} onSelect={() => void selectForm(f)} />)}
                </div>
              </section>
            )}
            {groupByCategory(shown).map((g) => (
              <section key={g.category} aria-label={g.label} className="space-y-1">
                <p className="text-xs font-semibold text-muted-foreground">{g.label}</p>
                <div className="grid gap-1 sm:grid-cols-2">
                  {g.forms.map((f) => <FormButton key={f.id} form={f} selected={f.id === selectedId} onSelect={() => void selectForm(f)} />)}
                </div>
              </section>
            ))}
          </div>
        )}

      {selected && (
        <Card data-testid="official-form-card">
          <CardHeader className="space-y-2">
            <CardTitle className="text-base">{selected.display_name}</CardTitle>
            <div className="flex flex-wrap gap-1">
              <Badge variant="secondary">{selected.short_code}</Badge>
              <TierBadge tier={selected.fetch_tier} />
              {selected.version_label && <Badge variant="outline">{selected.version_label}</Badge>}
            </div>
          </CardHeader>
          <CardContent className="space-y-3 text-sm">
            {selected.fetch_tier === 'fetch' && (
              <p className="rounded-md border border-green-300 bg-green-50 p-3 text-green-900">
                This form can be fetched: the app downloads the current official file from Tailte Éireann, caches it locally, then autofills from this case file.
                {selected.last_fetched && ` Last fetched ${localDate(selected.last_fetched)}.`}
              </p>
            )}
            {selected.fetch_tier === 'fetch' && !selected.file_path && !selected.last_fetched && (
              <p className="rounded-md border border-blue-300 bg-blue-50 p-3 text-blue-900">Not cached yet — click <strong>Fetch &amp; autofill</strong> to download the official form.</p>
            )}
            {selected.fetch_tier === 'bundle' && (
              <div className="rounded-md border border-amber-300 bg-amber-50 p-3 text-amber-900">
                <strong>Cannot fetch official form.</strong> No public download is available — the app builds a practice-style prep pack with matter autofill. Upload your official copy via "I have this form" if you have one.
                {selected.source_url && <> <Button variant="link" className="h-auto p-0" onClick={() => openSource(selected.source_url)}>View authority reference</Button></>}
              </div>
            )}
            {selected.fetch_tier === 'link' && (
              <div className="space-y-1 rounded-md border border-amber-300 bg-amber-50 p-3 text-amber-900">
                <p><strong>Cannot fetch official form.</strong> This return is filed online (Revenue ROS, Courts portal, etc.). Use the prep pack here, then complete filing on the official site — or upload your own copy via "I have this form".</p>
                {(selected.short_code === 'SD1' || selected.id.includes('SD1')) && <p>Not a filed Revenue SD1. This is a practice prep pack for your file only.</p>}
              </div>
            )}
            {selected.is_stale && selected.last_fetched && (
              <div className="flex flex-wrap items-center gap-2 rounded-md border border-amber-300 bg-amber-50 p-3 text-amber-900">
                <span>Check for updated version — last fetched {localDate(selected.last_fetched)}.</span>
                {selected.source_url && <Button variant="outline" size="sm" onClick={() => openSource(selected.source_url)}>Open source</Button>}
              </div>
            )}
            <div className="flex flex-wrap gap-2">
              <Button disabled={loadingForm} onClick={() => void loadForm()}><FileText aria-hidden="true" />{loadingForm ? 'Loading…' : action}</Button>
              {selected.fetch_tier === 'fetch' && <Button variant="outline" disabled={checking} onClick={() => void checkForUpdate()}>{checking ? 'Checking…' : 'Check for update'}</Button>}
              {(selected.fetch_tier === 'link' || selected.fetch_tier === 'bundle') && selected.source_url && (
                <Button variant="outline" onClick={() => openSource(selected.source_url)}>Open official source</Button>
              )}
              <Button variant="outline" disabled={uploading} onClick={() => void upload()}>{uploading ? 'Uploading…' : 'I have this form'}</Button>
            </div>
            <DocumentFillPreview preview={preview} loading={previewing} exporting={exporting} onExport={(f) => void exportForm(f)}
              emptyHint="Load the form or upload your copy, then preview will appear." />
          </CardContent>
        </Card>
      )}
    </div>
  )
}

/** The hub's forms tab: the panel in its card. */
export function FormsTab(props: OfficialFormsPanelProps) {
  return (
    <Card>
      <CardHeader>
        <CardTitle className="flex items-center gap-2 text-base"><FileText aria-hidden="true" className="size-4" />Official forms</CardTitle>
        <CardDescription>Irish practice forms — load, autofill from this case file, export Word or PDF.</CardDescription>
      </CardHeader>
      <CardContent><OfficialFormsPanel {...props} /></CardContent>
    </Card>
  )
}
