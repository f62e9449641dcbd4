// The settings page: local working copies of the settings document and the
// branding record, each written back by its own autosave.
import { useEffect, useState } from 'react'
import { useMutation, useQuery } from '@tanstack/react-query'
import { useSearchParams } from 'react-router-dom'
import { toast } from 'sonner'
import { AlertTriangle, Building2, CheckCircle2, Cloud, Database, Download, FileText, FolderOpen, Image as ImageIcon, ImagePlus, Palette, Users, Wrench, type LucideIcon } from 'lucide-react'
import { checkForUpdates, getLibreofficeStatus } from '../../api/system'
import { getDefaultExportsPath, themeChoice, type AppSettings, type ThemeChoice } from '../../api/settings'
import { PageHeader } from '../../components/layout/PageHeader'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '../../components/ui/dialog'
import { Field, Input, Label, Select, Textarea } from '../../components/ui/input'
import { TabBar } from '../../components/ui/tabs'
import { Switch } from '../../components/ui/switch'
import { cn } from '../../lib/cn'
import { errorText } from '../../lib/errorText'
import { fixedToast } from '../../lib/failToast'
import { chooseFile, chooseFolder } from '../../lib/fileChooser'
import { pathWords } from '../../lib/platformWords'
import { accentPresetLabels, accentPresets, accentPresetSwatches, defaultDisclaimerText, longHex, makeDefaultAppSettings } from '../../lib/settings'
import { queryKeys } from '../../lib/queryKeys'
import { settingsTabFromQuery, type SettingsTabId } from '../../lib/shellRules'
import { useAutosave } from '../../lib/useAutosave'
import { defaultOnToolIds, getAllTools, isToolEnabled, optionalToolIds, TOOL_NOT_AVAILABLE, toolOpening, useIsMobile } from '../../lib/tools'
import { useProfile } from '../../providers/ProfileProvider'
import { useAppSettings, useSettingsDraft } from '../../providers/SettingsProvider'
import { useTheme } from '../../providers/ThemeProvider'
import { CloudSyncTab, MobileSyncCard } from './CloudSyncTab'
import { DataSafetyCard, LocalBackupCard } from './DataSafetyCards'
import { DemoDataTab } from './DemoDataTab'
import { LetterheadPreview } from './LetterheadPreview'
import { ApiTokensCard, FirmRolesCard, ProfilesManager } from './ProfilesManager'

const OFFICE_DOWNLOAD_URL = 'https://www.libreoffice.org/download/download-libreoffice/'

const firmFields: Array<[keyof AppSettings['firm'] & string, string]> = [
  ['firm_name', 'Firm Name'], ['solicitor_name', 'Solicitor Name'], ['practising_certificate', 'Practising Certificate'],
  ['phone', 'Phone'], ['email', 'Email'], ['website', 'Website'], ['address_line1', 'Address Line 1'],
  ['address_line2', 'Address Line 2'], ['city', 'City'], ['county', 'County'], ['eircode', 'Eircode'],
]

const tabs: Array<{ id: SettingsTabId; label: string; icon: LucideIcon; masterOnly?: boolean }> = [
  { id: 'firm', label: 'Firm Details', icon: Building2 },
  { id: 'branding', label: 'Branding', icon: ImageIcon },
  { id: 'tools', label: 'Tools', icon: Wrench },
  { id: 'appearance', label: 'Appearance', icon: Palette },
  { id: 'demo', label: 'Demo Data', icon: Database },
  { id: 'sync', label: 'Cloud Sync', icon: Cloud },
  { id: 'profiles', label: 'Profiles', icon: Users, masterOnly: true },
]

export function ThemeSelect({ value, onChange }: { value: ThemeChoice; onChange: (t: ThemeChoice) => void }) {
  return (
    <Field id="theme" label="Theme">
      <Select id="theme" className="max-w-80" value={value} onChange={(e) => onChange(e.target.value as ThemeChoice)}>
        <option value="light">Light</option>
        <option value="dark">Dark</option>
        <option value="system">System</option>
      </Select>
    </Field>
  )
}

export function AppSettingsPage() {
  const { session } = useProfile()
  const { settings, branding, loading, saving, updateBranding } = useAppSettings()
  const { setTheme } = useTheme()
  const mobile = useIsMobile()
  const [params] = useSearchParams()
  // Working copies of both documents, each saved a second after the last edit.
  // They take the stored documents once these are read, so taking the first
  // copy is never mistaken for an edit.
  const settingsDoc = useSettingsDraft()
  const brandingDoc = useAutosave(updateBranding, { source: loading ? null : branding, delayMs: 1000 })
  const draft = settingsDoc.value ?? settings
  const brand = brandingDoc.value ?? branding
  const setDraft = settingsDoc.edit
  const setBrand = brandingDoc.edit
  const defaultExportsQuery = useQuery({ queryKey: queryKeys.defaultExportsPath(settings.export?.folder_path), queryFn: getDefaultExportsPath, retry: false })
  const defaultExports = defaultExportsQuery.data ?? ''
  const officeQuery = useQuery({ queryKey: queryKeys.libreOffice, queryFn: getLibreofficeStatus, retry: false })
  const office = officeQuery.data ?? null
  // The page's failures read in its own words: a back-end refusal gives the
  // action's text alone, an error raised here its own message.
  const updateCheck = useMutation({ mutationFn: checkForUpdates, onError: (err) => fixedToast('Update check failed', err, { ownErrors: true }) })
  const update = updateCheck.data ?? null
  const checking = updateCheck.isPending
  const [logoOpen, setLogoOpen] = useState(false)
  const [tab, setTab] = useState<SettingsTabId>(() => settingsTabFromQuery(params.get('tab'), params.get('section')))
  // The companion form has its own two tabs and always opens on Sync: the
  // desktop links ("?tab=demo", "?section=…") name tabs it does not have.
  const [companionTab, setCompanionTab] = useState<'sync' | 'appearance'>('sync')
  const isMaster = !!session?.isMaster

  const tabParam = params.get('tab')
  const sectionParam = params.get('section')
  useEffect(() => {
    setTab(settingsTabFromQuery(tabParam, sectionParam))
    if (sectionParam !== 'document-production') return
    const t = setTimeout(() => document.getElementById('document-production')?.scrollIntoView({ behavior: 'smooth', block: 'start' }), 150)
    return () => clearTimeout(t)
  }, [tabParam, sectionParam])

  if (loading) return <p className="text-muted-foreground">Loading settings...</p>

  const defaults = makeDefaultAppSettings()
  const setFirm = (key: string, value: string) => setDraft((d) => ({ ...d, firm: { ...d.firm, [key]: value } }))
  const setAppearance = (patch: Partial<AppSettings['appearance']>) => setDraft((d) => ({ ...d, appearance: { ...d.appearance, ...patch } }))
  const setToolEnabled = (id: string, on: boolean) =>
    setDraft((d) => ({ ...d, tools: { ...defaults.tools, ...d.tools, enabled: { ...(d.tools?.enabled ?? {}), [id]: on } } }))

  const savingLine = saving && <p className="text-xs text-muted-foreground" role="status">Saving...</p>

  if (mobile) {
    const [mTab, setMTab] = [companionTab, setCompanionTab] as const
    return (
      <div className="space-y-4">
        <PageHeader title="Settings" description="Companion mode — sync matters from your firm mirror and adjust appearance." />
        <TabBar variant="pills" label="Settings sections" idPrefix="settings-tab" panelIdPrefix="settings-panel" items={[{ id: 'sync', label: 'Sync', icon: Cloud }, { id: 'appearance', label: 'Appearance', icon: Palette }]} active={mTab} onSelect={setMTab} />
        {savingLine}
        {/* The panel the selected tab controls. */}
        <div role="tabpanel" id={`settings-panel-${mTab}`} aria-labelledby={`settings-tab-${mTab}`}>
          {mTab === 'sync' ? (
            <MobileSyncCard />
          ) : (
            <Card>
              <CardHeader><CardTitle className="text-lg">Appearance</CardTitle><CardDescription>Theme for the companion shell.</CardDescription></CardHeader>
              <CardContent><ThemeSelect value={themeChoice(draft.appearance.theme)} onChange={(t) => { setAppearance({ theme: t }); setTheme(t) }} /></CardContent>
            </Card>
          )}
        </div>
      </div>
    )
  }

  const runUpdateCheck = () => updateCheck.mutate()

  async function browseExportFolder() {
    try {
      const folder = await chooseFolder(draft.export?.folder_path ?? defaultExports)
      if (!folder) return
      setDraft((d) => ({ ...d, export: { ...defaults.export, ...d.export, folder_path: folder } }))
      toast.success('Export folder updated')
    } catch (err) {
      fixedToast('Failed to choose folder', err, { ownErrors: true })
    }
  }

  async function chooseLogo() {
    try {
      // A logo is a PNG or JPEG: the back end takes no other kind (an SVG can
      // carry script; the PDF letterheads print no GIF or WebP).
      const file = await chooseFile(['png', 'jpg', 'jpeg'])
      if (!file) return
      const dataUrl = await file.dataUrl()
      // The back end writes the logo file from the data URL; a path, when the
      // window gave one, is where it came from. It is saved at once, so a
      // picture the back end refuses (its toast says why) is never kept on
      // screen, nor sent again with the next change of a colour or the footer.
      const stored = await brandingDoc.saveNow({ ...brand, logo_path: file.path, logo_data_url: dataUrl })
      if (!stored) {
        setBrand((b) => ({ ...b, logo_path: branding.logo_path, logo_data_url: branding.logo_data_url }))
        return
      }
      setLogoOpen(false)
      toast.success('Logo uploaded')
    } catch (err) {
      fixedToast('Failed to upload logo', err, { ownErrors: true })
    }
  }

  async function chooseLetterShell() {
    try {
      const file = await chooseFile(['docx'])
      if (!file) return
      // From a plain browser the file itself goes (as a data URL); the back
      // end stores it beside the logo and keeps its path instead.
      const shell = file.path ?? (await file.dataUrl())
      setBrand((b) => ({ ...b, house_style_docx_path: shell }))
      toast.success('House-style template selected — save branding to apply')
    } catch (err) {
      fixedToast('Upload failed', err, { ownErrors: true })
    }
  }

  const defaultExportsText = defaultExports || pathWords.exportsPlaceholder
  const visibleTabs = tabs.filter((t) => !t.masterOnly || isMaster)

  return (
    <div className="space-y-4">
      <PageHeader title="Settings" description="Configure your firm details, branding, and preferences." />
      <TabBar variant="pills" label="Settings sections" idPrefix="settings-tab" panelIdPrefix="settings-panel" className="lg:grid lg:grid-cols-7" items={visibleTabs} active={tab} onSelect={setTab} />
      {savingLine}
      <div role="tabpanel" id={`settings-panel-${tab}`} aria-labelledby={`settings-tab-${tab}`} className="space-y-6">
        {tab === 'firm' && (
          <>
            <Card>
              <CardHeader>
                <CardTitle className="text-lg">Application updates</CardTitle>
                <CardDescription>Check for new releases. Updates are downloaded and installed by hand until a signed release channel is set up.</CardDescription>
              </CardHeader>
              <CardContent className="space-y-3">
                <Button variant="outline" disabled={checking} onClick={runUpdateCheck}><Download aria-hidden="true" />{checking ? 'Checking…' : 'Check for updates'}</Button>
                {update && (
                  <div className="space-y-1 rounded-md border p-3 text-sm">
                    <p><span className="font-medium">Version:</span> {update.current_version}{update.stub && <span className="ml-2 text-muted-foreground">(no update check is set up)</span>}</p>
                    <p className="text-muted-foreground">{update.message}</p>
                    {update.update_available && update.download_url && <a href={update.download_url} target="_blank" rel="noreferrer" className="text-primary underline">Download update</a>}
                  </div>
                )}
              </CardContent>
            </Card>
            <Card>
              <CardHeader><CardTitle className="text-lg">Firm Details</CardTitle><CardDescription>Your practice information used across documents.</CardDescription></CardHeader>
              <CardContent className="grid gap-4 md:grid-cols-2">
                {firmFields.map(([key, label]) => (
                  <Field key={key} id={key} label={label}>
                    <Input id={key} value={String(draft.firm?.[key] ?? '')} onChange={(e) => setFirm(key, e.target.value)} />
                  </Field>
                ))}
              </CardContent>
            </Card>
            <Card id="document-production">
              <CardHeader>
                <CardTitle className="flex items-center gap-2 text-lg"><FileText aria-hidden="true" className="size-5" />Document production</CardTitle>
                <CardDescription>LibreOffice powers Word-quality PDF export, legacy .doc conversion, and house-style letter PDFs. It is not bundled with the app.</CardDescription>
              </CardHeader>
              <CardContent className="text-sm">
                {!office && officeQuery.isError && <StatusReadFailed what="LibreOffice's status" query={officeQuery} testId="libreoffice-status-failed" />}
                {!office && !officeQuery.isError && <p className="text-muted-foreground">Checking LibreOffice…</p>}
                {office?.installed && (
                  <div className="flex gap-2 rounded-md border border-green-300 bg-green-50 p-3 text-green-900 dark:bg-green-950 dark:text-green-100">
                    <CheckCircle2 aria-hidden="true" className="size-4 shrink-0" />
                    <div><p className="font-medium">LibreOffice installed</p>{office.path && <p className="font-mono text-xs">{office.path}</p>}</div>
                  </div>
                )}
                {office && !office.installed && (
                  <div className="flex gap-2 rounded-md border border-amber-300 bg-amber-50 p-3 text-amber-900 dark:bg-amber-950 dark:text-amber-100">
                    <AlertTriangle aria-hidden="true" className="size-4 shrink-0" />
                    <div className="space-y-1">
                      <p className="font-medium">LibreOffice not found</p>
                      <p>Install LibreOffice to convert legacy Word forms and export PDFs that match your firm letterhead.</p>
                      <p className="text-xs">Download free from <a href={OFFICE_DOWNLOAD_URL} target="_blank" rel="noreferrer" className="underline">libreoffice.org</a>, install, then restart this app. Optional: <code>{pathWords.officeInstallCommand}</code></p>
                    </div>
                  </div>
                )}
              </CardContent>
            </Card>
            <Card>
              <CardHeader><CardTitle className="text-lg">Export folder</CardTitle><CardDescription>All tools save generated PDF, DOCX, and ZIP files to this folder unless a tool override is set.</CardDescription></CardHeader>
              <CardContent className="space-y-2">
                <Label htmlFor="export_folder">Folder path</Label>
                <div className="flex gap-2">
                  <Input id="export_folder" value={draft.export?.folder_path ?? ''} placeholder={defaultExportsText}
                    onChange={(e) => { const v = e.target.value; setDraft((d) => ({ ...d, export: { ...defaults.export, ...d.export, folder_path: v === '' ? null : v } })) }} />
                  <Button variant="outline" onClick={() => void browseExportFolder()}><FolderOpen aria-hidden="true" />Browse</Button>
                </div>
                {/* A folder that could not be worked out is not named: the usual place may be no folder at all here. */}
                <p className="text-xs text-muted-foreground" data-testid="default-exports">Default when empty: {!defaultExports && defaultExportsQuery.isError ? `the folder could not be read (${errorText(defaultExportsQuery.error, 'no reason was given')})` : defaultExportsText}</p>
              </CardContent>
            </Card>
            <DataSafetyCard />
            <LocalBackupCard />
            <Card>
              <CardHeader><CardTitle className="text-lg">Legal disclaimer</CardTitle><CardDescription>Shown on generate and export screens, document previews, and appended to exported PDF/DOCX footers. A compact notice also appears across the app shell.</CardDescription></CardHeader>
              <CardContent>
                <Label htmlFor="default_disclaimer" className="sr-only">Legal disclaimer</Label>
                <Textarea id="default_disclaimer" rows={4} value={draft.legal?.default_disclaimer ?? defaultDisclaimerText}
                  onChange={(e) => { const v = e.target.value; setDraft((d) => ({ ...d, legal: { ...defaults.legal, ...d.legal, default_disclaimer: v } })) }} />
              </CardContent>
            </Card>
          </>
        )}

        {tab === 'branding' && (
          <Card>
            <CardHeader><CardTitle className="text-lg">Branding</CardTitle><CardDescription>Logo and colours for generated documents.</CardDescription></CardHeader>
            <CardContent className="space-y-6 divide-y [&>*]:pt-6 [&>*:first-child]:pt-0">
              <div className="flex items-center gap-4">
                <div className="flex size-20 items-center justify-center overflow-hidden rounded-md border bg-muted">
                  {brand.logo_data_url ? <img src={brand.logo_data_url} alt="Firm logo" className="max-h-full max-w-full object-contain" /> : <ImagePlus aria-hidden="true" className="size-8 text-muted-foreground" />}
                </div>
                <Button variant="outline" onClick={() => setLogoOpen(true)}>Upload Logo</Button>
              </div>
              <div className="grid gap-4 sm:grid-cols-2">
                <Field id="primary_color" label="Primary Colour">
                  <Input id="primary_color" type="color" className="h-10 w-24 p-1" value={longHex(brand.primary_color)} onChange={(e) => { const v = e.target.value; setBrand((b) => ({ ...b, primary_color: v })) }} />
                </Field>
                <Field id="secondary_color" label="Secondary Colour">
                  <Input id="secondary_color" type="color" className="h-10 w-24 p-1" value={longHex(brand.secondary_color)} onChange={(e) => { const v = e.target.value; setBrand((b) => ({ ...b, secondary_color: v })) }} />
                </Field>
              </div>
              <Field id="letterhead_footer" label="Letterhead Footer">
                <Textarea id="letterhead_footer" placeholder="Footer text for generated documents" value={brand.letterhead_footer ?? ''} onChange={(e) => { const v = e.target.value; setBrand((b) => ({ ...b, letterhead_footer: v })) }} />
              </Field>
              <div className="space-y-2">
                <p className="text-sm font-medium">House-style letter shell (DOCX)</p>
                <p className="text-xs text-muted-foreground">
                  Upload your firm letterhead Word template with <code>{'{{letter_body}}'}</code> and matter placeholders (<code>{'{{client_name}}'}</code>, etc.). All built-in letters merge into this shell; PDF export uses LibreOffice when installed.
                </p>
                <Button variant="outline" onClick={() => void chooseLetterShell()}>Upload letter shell</Button>
                {brand.house_style_docx_path && <p className="max-w-md truncate text-xs text-muted-foreground" data-testid="letter-shell-path">{brand.house_style_docx_path.startsWith('data:') ? 'Chosen — stored with the next save' : brand.house_style_docx_path}</p>}
              </div>
              <div className="space-y-2">
                <p className="text-sm font-medium">Letterhead preview</p>
                <LetterheadPreview branding={brand} firm={draft.firm} />
                <p className="text-xs text-muted-foreground">Preview updates as you change logo, colours, and footer. Firm details come from the Firm Details tab.</p>
              </div>
            </CardContent>
          </Card>
        )}

        {tab === 'tools' && (
          <Card>
            <CardHeader>
              <CardTitle className="text-lg">Legal tools</CardTitle>
              <CardDescription>
                The conveyancing tools are on from the start. Optional tools stay off until you switch them on; then they appear in Tools and on cases.{!isMaster && ' Tool toggles require the master profile.'}
              </CardDescription>
            </CardHeader>
            <CardContent className="space-y-6">
              {([['Conveyancing core', defaultOnToolIds], ['Optional modules (off by default)', optionalToolIds]] as const).map(([title, ids]) => (
                <section key={title} className="space-y-2">
                  <h3 className="text-sm font-medium text-muted-foreground">{title}</h3>
                  {ids.map((id) => {
                    const tool = getAllTools().find((t) => t.id === id)
                    if (!tool) return null
                    const diary = id === 'deadline-diary'
                    const name = diary ? 'Calendar (Deadline & Diary)' : tool.name
                    const Icon = tool.icon
                    return (
                      <div key={id} className="flex items-center gap-3 rounded-md border p-3" data-testid={`tool-row-${id}`}>
                        <span className="flex size-9 shrink-0 items-center justify-center rounded-md bg-primary/10 text-primary"><Icon aria-hidden="true" className="size-4" /></span>
                        <div className="min-w-0 flex-1">
                          <p className="text-sm font-medium">{name}</p>
                          <p className="text-xs text-muted-foreground">{diary ? 'Always available from the left menu — cannot be disabled.' : tool.description}</p>
                          {toolOpening(tool).kind === 'unavailable' && (
                            <p className="text-xs font-medium text-amber-800 dark:text-amber-200" data-testid="tool-not-available">{TOOL_NOT_AVAILABLE}: switching it on lists it, but its screens are not part of this version yet.</p>
                          )}
                        </div>
                        <Switch label={name} checked={isToolEnabled(draft, id)} disabled={!isMaster || diary} onCheckedChange={(on) => setToolEnabled(id, on)} />
                      </div>
                    )
                  })}
                </section>
              ))}
            </CardContent>
          </Card>
        )}

        {tab === 'appearance' && (
          <Card>
            <CardHeader><CardTitle className="text-lg">Appearance</CardTitle><CardDescription>Customise the look and feel of the application.</CardDescription></CardHeader>
            <CardContent className="space-y-6">
              <ThemeSelect value={themeChoice(draft.appearance.theme)} onChange={(t) => { setAppearance({ theme: t }); setTheme(t) }} />
              <div className="space-y-2">
                <p className="text-sm font-medium">Accent colour</p>
                <p className="text-xs text-muted-foreground">Choose a colour scheme for buttons, sidebar, and highlights. Firm colours use your branding palette.</p>
                <div className="grid grid-cols-2 gap-2">
                  {accentPresets.map((key) => {
                    const selected = draft.appearance.accent_preset === key
                    return (
                      <button key={key} type="button" aria-pressed={selected} onClick={() => setAppearance({ accent_preset: key })}
                        className={cn('flex items-center gap-3 rounded-md border p-3 text-left text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring', selected && 'border-primary bg-primary/5')}>
                        <span aria-hidden="true" className="size-5 rounded-full border" style={{ backgroundColor: key === 'firm' ? brand.primary_color : accentPresetSwatches[key] }} />
                        <span>{accentPresetLabels[key]}{key === 'firm' && <span className="block text-xs text-muted-foreground">From branding tab</span>}</span>
                      </button>
                    )
                  })}
                </div>
              </div>
              <div className="flex items-center justify-between gap-4 rounded-md border p-3">
                <div><p className="text-sm font-medium">Compact layout</p><p className="text-xs text-muted-foreground">Tighter spacing in lists, cards, and page padding.</p></div>
                <Switch label="Compact layout" checked={!!draft.appearance.compact_mode} onCheckedChange={(v) => setAppearance({ compact_mode: v })} />
              </div>
            </CardContent>
          </Card>
        )}

        {tab === 'demo' && <DemoDataTab />}
        {tab === 'sync' && (
          <>
            <CloudSyncTab />
            <FirmRolesCard />
            {isMaster && <ApiTokensCard />}
          </>
        )}
        {tab === 'profiles' && isMaster && <ProfilesManager />}
      </div>

      <Dialog open={logoOpen} onOpenChange={setLogoOpen}>
        <DialogContent>
          <DialogHeader><DialogTitle>Upload Logo</DialogTitle><DialogDescription>Select an image file for your firm logo.</DialogDescription></DialogHeader>
          <DialogFooter>
            <Button variant="outline" onClick={() => setLogoOpen(false)}>Cancel</Button>
            <Button onClick={() => void chooseLogo()}>Choose File</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
