// The firm template library on a matter's Templates sub-tab: upload DOCX
// templates, map their placeholders to merge fields, preview against the
// matter and export Word or PDF (refused while placeholders are unresolved,
// unless the user confirms).
import { useCallback, useEffect, useState } from 'react'
import { keepPreviousData, useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { AlertTriangle, Archive, RefreshCw, Sparkles, Upload, User } from 'lucide-react'
import { firmTemplatesApi, type FirmTemplate, type FtPreviewResult } from '../../../api/firmTemplates'
import { StatusReadFailed } from '../../../components/StatusReadFailed'
import { PlaceholderMapCard } from '../../../components/tool/PlaceholderMapCard'
import { Badge } from '../../../components/ui/badge'
import { Button } from '../../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../../components/ui/card'
import { Field, Input, Select } from '../../../components/ui/input'
import { writtenFileName } from '../../../lib/browserDownload'
import { cn } from '../../../lib/cn'
import { dateIE } from '../../../lib/dates'
import { errorText } from '../../../lib/errorText'
import { failToast } from '../../../lib/failToast'
import { showExportError } from '../../../lib/exportErrors'
import { chooseFile, dataUrlBase64 } from '../../../lib/fileChooser'
import { queryKeys } from '../../../lib/queryKeys'
import { groupByToolScope, isUnresolvedExportError, toolScopeLabels, unmappedCount } from '../../../lib/shellRules'
import { useProfile } from '../../../providers/ProfileProvider'
import { DocumentFillPreview } from '../forms/DocumentFillPreview'
import { openOrReveal } from '../forms/exportActions'

export interface FirmTemplateLibraryPanelProps {
  matterId: string | null
  profileId: string | null
  matterUpdatedAt: string
  onDocumentsRefresh: () => Promise<void> | void
}

const noTemplates: FirmTemplate[] = []

export function FirmTemplateListItem({ template, selected, onSelect, ownerLabel }: { template: FirmTemplate; selected: boolean; onSelect: () => void; ownerLabel: string | null }) {
  const unmapped = unmappedCount(template)
  return (
    <button type="button" onClick={onSelect} aria-pressed={selected} data-testid="firm-template-item"
      className={cn('flex w-full flex-wrap items-center gap-3 rounded-md border p-3 text-left', selected && 'border-primary bg-primary/5')}>
      {/* The name keeps room of its own: in a narrow column the badges go below it. */}
      <span className="min-w-40 flex-1">
        <span className="block truncate font-medium">{template.display_name}</span>
        <span className="block truncate text-xs text-muted-foreground">{template.filename}</span>
      </span>
      <span className="flex flex-wrap justify-end gap-1">
        {template.migrated_from && <Badge variant="outline">Migrated</Badge>}
        {ownerLabel && <Badge variant="outline"><User aria-hidden="true" className="size-3" />{ownerLabel}</Badge>}
        {template.effective_date && <Badge variant="outline">From {dateIE(template.effective_date)}</Badge>}
        {template.approved_at && <Badge variant="outline" className="border-green-500 text-green-800">Approved</Badge>}
        <Badge variant="secondary">v{template.version_number}</Badge>
        <Badge variant="secondary">{template.detected_placeholders.length} fields</Badge>
        {unmapped > 0 && <Badge className="bg-amber-100 text-amber-900">{unmapped} unmapped</Badge>}
      </span>
    </button>
  )
}

export function FirmTemplateMapper({ template, matterId, onUpdated }: { template: FirmTemplate; matterId: string | null; onUpdated: (t: FirmTemplate) => void }) {
  // Fields that could not be read are said so: a mapper with no field to
  // choose would pass for a matter that has none.
  const fieldsQuery = useQuery({ queryKey: queryKeys.availableFields(matterId), queryFn: () => firmTemplatesApi.listAvailableFields(matterId), retry: false })
  const fields = fieldsQuery.data ?? null
  const n = unmappedCount(template)
  return (
    <div data-testid="firm-template-mapper" className="space-y-3">
      {fields === null ? (fieldsQuery.isError ? <StatusReadFailed what="The matter fields" query={fieldsQuery} testId="firm-template-fields-failed" />
        : <p className="text-sm text-muted-foreground">Loading matter fields…</p>)
        : template.detected_placeholders.length === 0 ? <p className="text-sm text-muted-foreground">No placeholders detected in this template. Re-upload or run detect after editing the DOCX.</p>
        : (
          <>
            {n > 0 && (
              <p className="flex items-center gap-2 rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900" role="status">
                <AlertTriangle aria-hidden="true" className="size-4" />{n} placeholder{n === 1 ? '' : 's'} still unmapped — map them below before generating documents.
              </p>
            )}
            <PlaceholderMapCard
              template={{ id: template.id, title: template.display_name, source_type: 'uploaded_docx', body_template: '', file_path: template.file_path, is_customised: true, customisation_status: 'firm_docx', detected_placeholders: template.detected_placeholders, placeholder_map: template.placeholder_map }}
              fields={fields} onSave={async (map) => onUpdated(await firmTemplatesApi.savePlaceholderMap(template.id, map))} />
          </>
        )}
    </div>
  )
}

export function FirmTemplateGeneratePanel({ template, matterId, profileId, matterUpdatedAt, onExported }: { template: FirmTemplate; matterId: string; profileId: string | null; matterUpdatedAt: string; onExported: () => void }) {
  const [exporting, setExporting] = useState<'word' | 'pdf' | null>(null)
  // Read again whenever the matter or the template changes; the last preview stays meanwhile.
  const previewQuery = useQuery({
    queryKey: queryKeys.firmTemplatePreview(template.id, matterId, [matterUpdatedAt, template.updated_at]),
    queryFn: () => firmTemplatesApi.generatePreview(template.id, matterId),
    placeholderData: keepPreviousData,
    retry: false,
  })
  const preview: FtPreviewResult | null = previewQuery.data ?? null
  const loading = previewQuery.isFetching
  useEffect(() => {
    if (previewQuery.error) failToast('Preview failed', previewQuery.error)
  }, [previewQuery.error, previewQuery.errorUpdatedAt])
  const { refetch } = previewQuery
  const refresh = useCallback(() => refetch(), [refetch])

  async function exportAs(format: 'word' | 'pdf', force = false): Promise<void> {
    setExporting(format)
    try {
      const answer = await firmTemplatesApi.exportDocument({ templateId: template.id, matterId, format, profileId, allowUnresolved: force ? true : null })
      if (format === 'pdf' && answer.pdf_engine === 'simple') {
        toast.warning('PDF used simple layout (LibreOffice not available)', {
          description: 'Install LibreOffice for Word-quality PDFs matching your house style. Settings → Document production.',
          action: { label: 'Settings', onClick: () => { window.location.hash = '#/settings?section=document-production' } },
          duration: 12000,
        })
      } else if (format === 'pdf') {
        toast.success('PDF generated via LibreOffice — opening file', { description: writtenFileName(answer.path) })
      } else {
        toast.success('Word document generated — opening file (also in Documents → Files)', { description: writtenFileName(answer.path) })
      }
      await openOrReveal(answer.path, format === 'word' ? 'Word document' : 'PDF')
      onExported()
      void refresh()
    } catch (err) {
      if (!force && isUnresolvedExportError(err)) {
        const text = errorText(err, 'The export needs confirming')
        if (window.confirm(`${text}\n\nExport anyway with unresolved tokens left in the document?`)) {
          setExporting(null)
          return exportAs(format, true)
        }
        toast.error('Export cancelled — resolve placeholders or confirm override.')
      } else {
        showExportError(err, 'Export failed')
      }
    } finally {
      setExporting(null)
    }
  }

  return (
    <Card data-testid="generate-from-hub-panel">
      <CardHeader className="flex-row items-start justify-between gap-4">
        <div className="space-y-1.5">
          <CardTitle className="text-base">Generate from template</CardTitle>
          <CardDescription>Preview merged matter fields, then export Word (to amend) or PDF (to send).</CardDescription>
        </div>
        <Button variant="ghost" size="icon" aria-label="Refresh preview" disabled={loading} onClick={() => void refresh()}><RefreshCw aria-hidden="true" /></Button>
      </CardHeader>
      <CardContent>
        {/* A preview that could not be made is said so, never left blank or shown as the last one made. */}
        {previewQuery.isError ? <StatusReadFailed what="The preview" query={previewQuery} testId="hub-preview-failed" />
          : <DocumentFillPreview preview={preview} loading={loading} exporting={exporting} onExport={(format) => void exportAs(format)}
            testIdPrefix="hub" emptyHint="Map placeholders above, then refresh preview." />}
      </CardContent>
    </Card>
  )
}

function TemplateGroups({ templates, open, selectedId, onSelect, ownerLabel }: { templates: FirmTemplate[]; open: boolean; selectedId: string | null; onSelect: (id: string) => void; ownerLabel: (t: FirmTemplate) => string | null }) {
  return (
    <div className="space-y-2">
      {groupByToolScope(templates).map((g) => (
        <details key={g.scope} open={open} className="rounded-md border bg-background">
          <summary className="flex cursor-pointer items-center gap-2 p-2 text-sm font-medium">{g.label}<Badge variant="secondary">{g.templates.length}</Badge></summary>
          <div className="space-y-2 p-2">
            {g.templates.map((t) => <FirmTemplateListItem key={t.id} template={t} selected={t.id === selectedId} onSelect={() => onSelect(t.id)} ownerLabel={ownerLabel(t)} />)}
          </div>
        </details>
      ))}
    </div>
  )
}

export function FirmTemplateLibraryPanel({ matterId, profileId, matterUpdatedAt, onDocumentsRefresh }: FirmTemplateLibraryPanelProps) {
  const { profiles, solicitorProfiles, session } = useProfile()
  const queryClient = useQueryClient()
  const [selectedId, setSelectedId] = useState<string | null>(null)
  const [uploading, setUploading] = useState(false)
  const [displayName, setDisplayName] = useState('')
  const [scope, setScope] = useState('general')
  const [owner, setOwner] = useState<string>(session?.profileId ?? 'none')

  const list = useQuery({ queryKey: queryKeys.firmTemplates, queryFn: () => firmTemplatesApi.listTemplates(), refetchOnMount: 'always' })
  const templates = list.data ?? noTemplates
  const loading = list.isFetching
  useEffect(() => {
    if (list.error) failToast('Failed to load firm templates', list.error)
  }, [list.error, list.errorUpdatedAt])
  const chosen = useQuery({ queryKey: queryKeys.firmTemplate(selectedId ?? ''), queryFn: () => firmTemplatesApi.getTemplate(selectedId!), enabled: selectedId !== null })
  useEffect(() => {
    if (chosen.error) failToast('Failed to load template', chosen.error)
  }, [chosen.error, chosen.errorUpdatedAt])
  // A template that left the library is no longer selected.
  const listed = selectedId ? templates.find((t) => t.id === selectedId) ?? null : null
  useEffect(() => {
    if (selectedId && list.isSuccess && !list.isFetching && !listed) setSelectedId(null)
  }, [selectedId, list.isSuccess, list.isFetching, listed])
  const selected = selectedId ? chosen.data ?? listed : null

  const refreshLibrary = () => queryClient.invalidateQueries({ queryKey: queryKeys.firmTemplates })
  // Choosing another template reads the library again, so its entry (and
  // the choice) follow what is stored now.
  const choose = (id: string) => {
    if (id === selectedId) return
    setSelectedId(id)
    void refreshLibrary()
  }

  async function upload() {
    const picked = await chooseFile(['docx']).catch((err) => {
      failToast('Upload failed', err)
      return null
    })
    if (!picked) return
    const name = displayName.trim() || picked.name.replace(/\.docx$/i, '')
    if (!name) {
      toast.error('Enter a display name for the template')
      return
    }
    setUploading(true)
    try {
      const content = dataUrlBase64(await picked.dataUrl())
      const { template: created } = await firmTemplatesApi.uploadTemplate({ fileName: picked.name, contentBase64: content, displayName: name, toolScope: scope === 'general' ? null : scope, ownerProfileId: owner === 'none' ? null : owner })
      await firmTemplatesApi.detectPlaceholders(created.id)
      setDisplayName('')
      await refreshLibrary()
      setSelectedId(created.id)
      toast.success(`Uploaded "${created.display_name}"`)
    } catch (err) {
      failToast('Upload failed', err)
    } finally {
      setUploading(false)
    }
  }

  // The owner by name, the master's own included; a profile since archived
  // is no longer listed, and its id means nothing to a reader.
  const ownerLabel = (t: FirmTemplate) => (t.owner_profile_id ? (profiles.find((p) => p.id === t.owner_profile_id)?.display_name ?? 'Archived profile') : null)
  const firm = templates.filter((t) => !t.migrated_from)
  const migrated = templates.filter((t) => t.migrated_from)
  // A stored change (the placeholder map) replaces the template in the library and as the selection.
  const updated = (t: FirmTemplate) => {
    queryClient.setQueryData(queryKeys.firmTemplate(t.id), t)
    queryClient.setQueryData<FirmTemplate[]>(queryKeys.firmTemplates, (all) => all?.map((x) => (x.id === t.id ? t : x)))
  }

  return (
    <div data-testid="firm-template-library" className="space-y-4">
      <div className="flex flex-wrap items-end gap-3">
        <Field id="ft-display-name" label="Display name"><Input id="ft-display-name" className="w-56" placeholder="e.g. Engagement letter" disabled={uploading} value={displayName} onChange={(e) => setDisplayName(e.target.value)} /></Field>
        <Field id="ft-owner" label="For solicitor">
          <Select id="ft-owner" className="w-44" value={owner} onChange={(e) => setOwner(e.target.value)}>
            <option value="none">Firm-wide</option>
            {solicitorProfiles.map((p) => <option key={p.id} value={p.id}>{p.display_name}</option>)}
            {owner !== 'none' && !solicitorProfiles.some((p) => p.id === owner) && <option value={owner}>{session?.displayName ?? owner}</option>}
          </Select>
        </Field>
        <Field id="ft-scope" label="Tool scope">
          <Select id="ft-scope" className="w-48" value={scope} onChange={(e) => setScope(e.target.value)}>
            <option value="general">General</option>
            {Object.entries(toolScopeLabels).map(([k, l]) => <option key={k} value={k}>{l}</option>)}
          </Select>
        </Field>
        <Button disabled={uploading} onClick={() => void upload()}><Upload aria-hidden="true" />{uploading ? 'Uploading…' : 'Upload template'}</Button>
        <Button variant="ghost" size="icon" aria-label="Refresh templates" disabled={loading} onClick={() => { void refreshLibrary(); if (selectedId) void chosen.refetch() }}><RefreshCw aria-hidden="true" /></Button>
      </div>

      {loading && templates.length === 0 ? <p className="text-sm text-muted-foreground">Loading firm templates…</p>
        // A library that could not be read is no empty library.
        : list.error && templates.length === 0 ? <p className="text-sm text-muted-foreground" role="alert">Failed to load firm templates</p>
        : templates.length === 0 ? <p className="text-sm text-muted-foreground">No firm templates in the hub yet. Upload a .docx to detect placeholders.</p>
        : (
          <>
            {firm.length > 0 && (
              <div className="space-y-2 rounded-md border border-amber-300 bg-amber-50/60 p-3 dark:bg-amber-950/30">
                <p className="flex items-center gap-2 text-sm font-semibold"><Sparkles aria-hidden="true" className="size-4" />Firm templates ({firm.length})</p>
                <TemplateGroups templates={firm} open selectedId={selectedId} onSelect={choose} ownerLabel={ownerLabel} />
              </div>
            )}
            {migrated.length > 0 && (
              <details className="rounded-md border p-2">
                <summary className="flex cursor-pointer items-center gap-2 text-sm font-medium"><Archive aria-hidden="true" className="size-4" />Migrated from per-tool libraries ({migrated.length}) — expand to browse</summary>
                <div className="pt-2"><TemplateGroups templates={migrated} open={false} selectedId={selectedId} onSelect={choose} ownerLabel={ownerLabel} /></div>
              </details>
            )}
          </>
        )}

      {selected && (
        <>
          <FirmTemplateMapper template={selected} matterId={matterId} onUpdated={updated} />
          {matterId && <FirmTemplateGeneratePanel template={selected} matterId={matterId} profileId={profileId} matterUpdatedAt={matterUpdatedAt} onExported={() => void onDocumentsRefresh()} />}
        </>
      )}
    </div>
  )
}
