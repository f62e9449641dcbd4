// First-run setup: five short steps the first time anyone signs in. The
// completion flag lives in the back end, so it never opens again once done.
import { useEffect, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { useNavigate } from 'react-router-dom'
import { toast } from 'sonner'
import { Building2, CheckCircle2, Cloud, Compass } from 'lucide-react'
import { detectOnedriveSyncFolder, dataSafetyEnsureVault, dataSafetyGetStatus } from '../../api/dataSafety'
import { completeOnboarding, getOnboardingStatus } from '../../api/firm'
import { openerApi } from '../../api/opener'
import { openFolderOrReveal } from '../../lib/browserDownload'
import { getDefaultExportsPath, type AppSettings } from '../../api/settings'
import { getLibreofficeStatus } from '../../api/system'
import { LegalDisclaimer } from '../common'
import { AppLogo } from '../layout/brand'
import { useNewMatterWizard } from '../matters/NewMatterDialog'
import { StatusReadFailed } from '../StatusReadFailed'
import { Button } from '../ui/button'
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '../ui/dialog'
import { Field, Input, Label } from '../ui/input'
import { Switch } from '../ui/switch'
import { cn } from '../../lib/cn'
import { errorText } from '../../lib/errorText'
import { failToast, reasonToast } from '../../lib/failToast'
import { chooseFolder } from '../../lib/fileChooser'
import { pathWords } from '../../lib/platformWords'
import { showDemoCoach } from '../../lib/demoCoach'
import { queryKeys } from '../../lib/queryKeys'
import { makeDefaultAppSettings } from '../../lib/settings'
import { useOfferedValue } from '../../lib/useOfferedValue'
import { useProfile } from '../../providers/ProfileProvider'
import { useAppSettings } from '../../providers/SettingsProvider'
import { loadDemoAsking } from '../../lib/useShowcase'
import { useDemoLoadQuestion } from './DemoLoadQuestion'

export const setupStepCount = 5
export const defaultFirmName = 'Your firm name'
const OFFICE_DOWNLOAD_URL = 'https://www.libreoffice.org/download/download-libreoffice/'

type StartMode = 'real' | 'explore'

export interface SetupChoices {
  firmName: string
  exportFolder: string
  vaultFolder: string
  cloudOn: boolean
  cloudFolder: string
  mode: StartMode
}

/** The settings document as the finished setup writes it; every other section stays. */
export function settingsAfterSetup(current: AppSettings, c: SetupChoices): AppSettings {
  const d = makeDefaultAppSettings()
  const trimmedOrNull = (s: string) => (s.trim() ? s.trim() : null)
  return {
    ...current,
    firm: { ...current.firm, firm_name: c.firmName.trim() || defaultFirmName },
    export: { folder_path: trimmedOrNull(c.exportFolder) },
    cloud_sync_enabled: c.cloudOn,
    sync: { ...d.sync, ...current.sync, folder_path: c.cloudOn ? trimmedOrNull(c.cloudFolder) : (current.sync?.folder_path ?? null) },
    data_safety: { ...d.data_safety, ...current.data_safety, enabled: true, folder_path: trimmedOrNull(c.vaultFolder) ?? current.data_safety?.folder_path ?? null },
    demo: { ...d.demo, ...current.demo, hide_demo_ui: c.mode === 'real' },
  }
}

export function FirstRunSetupDialog() {
  const { session } = useProfile()
  const { settings, updateSettings } = useAppSettings()
  const { openWizard } = useNewMatterWizard()
  const navigate = useNavigate()
  const queryClient = useQueryClient()
  const [open, setOpen] = useState(false)
  const [step, setStep] = useState(0)
  const [cloudOn, setCloudOn] = useState(false)
  const [mode, setMode] = useState<StartMode>('real')
  const [finishing, setFinishing] = useState(false)
  const [accepted, setAccepted] = useState(false)
  // What finishing actually achieved, so the last panel claims nothing it did not see.
  const [outcome, setOutcome] = useState<FinishOutcome | null>(null)
  const { ask: askDemoLoad, question: demoLoadQuestion } = useDemoLoadQuestion()
  const savedFirmName = settings.firm?.firm_name ?? ''
  const hasSession = !!session

  // The setup opens once per firm: the back end holds whether it was finished.
  const onboarding = useQuery({ queryKey: queryKeys.onboarding, queryFn: getOnboardingStatus, enabled: hasSession, retry: false })
  const needed = hasSession && onboarding.isSuccess && !onboarding.data?.complete
  useEffect(() => {
    if (needed) setOpen(true)
  }, [needed])

  // What the steps offer, read once the setup is needed, written into the fields as it arrives.
  const quietly = { enabled: needed, retry: false } as const
  const exportsPath = useQuery({ queryKey: queryKeys.defaultExportsPath(null), queryFn: getDefaultExportsPath, ...quietly }).data
  const office = useQuery({ queryKey: queryKeys.libreOffice, queryFn: getLibreofficeStatus, ...quietly })
  const cloudGuess = useQuery({ queryKey: queryKeys.cloudSyncFolder, queryFn: detectOnedriveSyncFolder, ...quietly }).data
  const vaultQuery = useQuery({ queryKey: queryKeys.dataSafetyVault, queryFn: dataSafetyEnsureVault, ...quietly })
  const vault = vaultQuery.data
  const safety = useQuery({ queryKey: queryKeys.dataSafetyStatus(null, undefined), queryFn: dataSafetyGetStatus, ...quietly }).data
  // Each field shows what was read until the user sets it: an answer that
  // comes after the user has typed or browsed leaves the user's choice.
  const [firmName, setFirmName] = useOfferedValue(needed ? savedFirmName : null)
  const [exportFolder, setExportFolder] = useOfferedValue(exportsPath)
  const [cloudFolder, setCloudFolder] = useOfferedValue(cloudGuess?.default_sync_folder)
  const [vaultFolder, setVaultFolder] = useOfferedValue(safety?.vault_path || (typeof vault === 'string' ? vault : null))

  if (!session) return null

  async function browse(current: string, set: (p: string) => void) {
    try {
      const p = await chooseFolder(current)
      if (p) set(p)
    } catch (err) {
      failToast('Failed to choose folder', err)
    }
  }

  async function openSafetyFolder() {
    try {
      await openFolderOrReveal(vaultFolder, dataSafetyEnsureVault)
    } catch (err) {
      reasonToast('Could not open safety folder', err)
    }
  }

  async function finish() {
    setFinishing(true)
    try {
      await updateSettings((s) => settingsAfterSetup(s, { firmName, exportFolder, vaultFolder, cloudOn, cloudFolder, mode }))
      const vault = await dataSafetyEnsureVault().then(
        (v): VaultOutcome => (typeof v === 'string' && v ? { ready: true, path: v } : { ready: false, reason: 'The data safety folder was not created.' }),
        (err): VaultOutcome => ({ ready: false, reason: errorText(err, 'The data safety folder could not be created.') }),
      )
      if (vault.ready) setVaultFolder(vault.path)
      let demo: DemoOutcome = 'not-asked'
      if (mode === 'explore') {
        // A pack that fails to load stops setup here, on its last step, with
        // the reason: the user can try again, or go back and choose real work.
        // Into a folder that already holds the firm's own work it asks
        // first; a no stops setup here too, nothing loaded.
        const loaded = await loadDemoAsking(askDemoLoad)
        if (loaded.declined) {
          toast('The demonstration data was not loaded. Finish again to load it, or go back and choose real firm work.')
          return
        }
        const r = loaded.report
        void queryClient.invalidateQueries({ queryKey: queryKeys.showcaseStatus })
        if (r?.errors?.length) toast.warning(`Demo pack loaded with ${r.errors.length} warning(s)`)
        else toast.success(`Loaded ${r?.matters_created ?? 0} demo client files`)
        showDemoCoach()
        demo = 'loaded'
      }
      queryClient.setQueryData(queryKeys.onboarding, await completeOnboarding())
      setOutcome({ vault, demo })
      setStep(5)
      toast.success('Setup complete')
    } catch (err) {
      reasonToast('Setup failed', err)
    } finally {
      setFinishing(false)
    }
  }

  const done = step >= 5
  const close = (then?: () => void) => {
    setOpen(false)
    then?.()
  }
  const shownName = firmName.trim() || defaultFirmName

  return (
    <Dialog open={open} onOpenChange={() => {}}>
      <DialogContent className="max-h-[90vh] max-w-lg overflow-y-auto" showClose={false} onEscapeKeyDown={(e) => e.preventDefault()} onInteractOutside={(e) => e.preventDefault()} data-testid="first-run-setup">
        {demoLoadQuestion}
        <DialogHeader>
          <div className="flex items-center gap-2"><AppLogo className="size-7" /><DialogTitle>{done ? "You're ready — Tollbrae" : 'Welcome — quick setup'}</DialogTitle></div>
          <DialogDescription>{done ? 'Pick how you want to start. You can change anything later in Settings.' : `Step ${Math.min(step + 1, setupStepCount)} of ${setupStepCount} — set up your firm before opening client files.`}</DialogDescription>
        </DialogHeader>

        {step === 0 && (
          <div className="space-y-4">
            <LegalDisclaimer />
            <label className="flex items-start gap-2 text-sm">
              <input type="checkbox" className="mt-1" checked={accepted} onChange={(e) => setAccepted(e.target.checked)} data-testid="onboarding-disclaimer-accept" />
              <span>I understand Tollbrae is a practice support tool only. It does not provide legal advice. I will have a qualified Irish solicitor review all outputs before use, issue, or filing.</span>
            </label>
            <Field id="setup-firm-name" label="Firm name">
              <Input id="setup-firm-name" placeholder={defaultFirmName} value={firmName} onChange={(e) => setFirmName(e.target.value)} />
              <p className="text-xs text-muted-foreground">Used on letters, exports, and document headers across all tools.</p>
            </Field>
          </div>
        )}
        {step === 1 && (
          <div className="space-y-3">
            <p className="text-sm">How will you use the app today? This only sets the default home screen — you can load demo data or turn demos off anytime.</p>
            {([['real', Building2, 'Real firm work', <>Calm home screen. No demo banners. Start with new client when you are ready.</>], ['explore', Compass, 'Exploring / demo', <>Load 11 sample client files (DEMO-01 … DEMO-11) and open the guided DEMO-01 tour.</>]] as const).map(([m, Icon, title, text]) => (
              <button key={m} type="button" aria-pressed={mode === m} onClick={() => setMode(m)} className={cn('flex w-full gap-3 rounded-md border p-3 text-left', mode === m && 'border-primary ring-1 ring-primary')}>
                <Icon aria-hidden="true" className="mt-0.5 size-5 shrink-0" />
                <span><span className="block font-medium">{title}</span><span className="block text-sm text-muted-foreground">{text}</span></span>
              </button>
            ))}
          </div>
        )}
        {step === 2 && (
          <div className="space-y-4">
            <div className="grid gap-2">
              <Label htmlFor="setup-export">Export folder (Word / PDF / ZIP)</Label>
              <div className="flex gap-2">
                <Input id="setup-export" className="font-mono" placeholder={pathWords.exportsPlaceholder} value={exportFolder} onChange={(e) => setExportFolder(e.target.value)} />
                <Button variant="outline" onClick={() => void browse(exportFolder, setExportFolder)}>Browse…</Button>
              </div>
              <p className="text-xs text-muted-foreground">Generated documents land here so you can open them in {pathWords.fileManager}.</p>
            </div>
            <div className="space-y-2 rounded-md border border-green-300 bg-green-50 p-3 text-sm text-green-900 dark:bg-green-950 dark:text-green-100">
              <p className="font-medium">Data safety vault (always on)</p>
              <p>Every save is also copied into a visible folder with previous versions and full ZIP backups — so work is not only in a hidden system folder.</p>
              {vaultQuery.isError && !vaultFolder ? (
                <p className="text-destructive" data-testid="setup-vault-failed">The folder could not be created: {errorText(vaultQuery.error, 'no reason was given')}</p>
              ) : (
                <p className="font-mono text-xs">{vaultFolder || pathWords.vaultPlaceholder}</p>
              )}
              <div className="flex gap-2">
                <Button size="sm" variant="outline" onClick={() => void openSafetyFolder()}>{pathWords.openFolder}</Button>
                <Button size="sm" variant="ghost" onClick={() => void browse(vaultFolder, setVaultFolder)}>Change folder…</Button>
              </div>
            </div>
          </div>
        )}
        {step === 3 && (
          <div className="space-y-3 text-sm">
            <div className="rounded-md border p-3"><p className="font-medium">LibreOffice for Word-quality PDFs</p><p className="text-muted-foreground">Optional but recommended. Better PDFs from firm letters and official forms. You can skip and install later from Settings.</p></div>
            {!office.data ? (office.isError ? <StatusReadFailed what="LibreOffice's status" query={office} testId="libreoffice-status-failed" /> : <p className="text-muted-foreground">Checking LibreOffice…</p>) : office.data.installed ? (
              <p className="flex items-center gap-2 text-green-700"><CheckCircle2 aria-hidden="true" className="size-4" />LibreOffice installed{office.data.path && <span className="font-mono text-xs">{office.data.path}</span>}</p>
            ) : (
              <div className="space-y-2 rounded-md border border-amber-300 bg-amber-50 p-3 text-amber-900">
                <p className="font-medium">Not detected on this PC</p>
                <p>Install the free desktop app from the LibreOffice website, then come back and re-check. No command line needed.</p>
                <div className="flex gap-2">
                  <Button size="sm" variant="outline" onClick={() => void openerApi.openUrl(OFFICE_DOWNLOAD_URL).catch((err) => reasonToast('Could not open the address', err))}>Open libreoffice.org</Button>
                  <Button size="sm" variant="outline" onClick={() => void office.refetch()}>Re-check installation</Button>
                </div>
              </div>
            )}
          </div>
        )}
        {step === 4 && (
          <div className="space-y-3 text-sm">
            <div className="flex items-start gap-3 rounded-md border p-3">
              <Cloud aria-hidden="true" className="mt-0.5 size-5 shrink-0" />
              <div className="flex-1"><p className="font-medium">{pathWords.cloudTitle}</p><p className="text-muted-foreground">{pathWords.cloudText}</p></div>
              <Switch label={pathWords.cloudTitle} checked={cloudOn} onCheckedChange={setCloudOn} />
            </div>
            {cloudOn && (
              <div className="grid gap-2">
                <Label htmlFor="setup-sync">Sync folder</Label>
                <div className="flex gap-2">
                  <Input id="setup-sync" placeholder={pathWords.cloudPlaceholder} value={cloudFolder} onChange={(e) => setCloudFolder(e.target.value)} />
                  <Button variant="outline" onClick={() => void browse(cloudFolder, setCloudFolder)}>Browse…</Button>
                </div>
              </div>
            )}
            <p><strong>Next: finish setup</strong>{mode === 'explore' ? ' and load the demo pack.' : ' for a quiet real-work home screen.'}</p>
          </div>
        )}
        {done && (
          <div className="space-y-3">
            <div className="rounded-md border border-green-300 bg-green-50 p-3 text-sm text-green-900" data-testid="setup-saved">
              <p className="font-medium">Setup saved for {shownName}</p>
              {setupSummary(mode, outcome).map((line) => <p key={line}>{line}</p>)}
            </div>
            <div className="grid gap-2">
              {outcome?.demo === 'loaded' && <ChoiceButton title="Open guided demo" text="Walk through DEMO-01 purchase on Home" onClick={() => close(() => { showDemoCoach(); navigate('/') })} />}
              <ChoiceButton title="New client" text="Open a real purchase, sale, or other file" prominent={outcome?.demo !== 'loaded'} onClick={() => close(() => { navigate('/'); openWizard() })} />
              {outcome?.vault.ready && <ChoiceButton title="Open safety folder" text={`Current, History, Backups in ${pathWords.fileManager}`} onClick={() => void openSafetyFolder()} />}
              <ChoiceButton title="Open calendar" text="Firm deadlines and diary" onClick={() => close(() => navigate('/tools/deadline-diary'))} />
              <button type="button" className="text-sm text-primary hover:underline" onClick={() => close(() => navigate('/'))}>Go to Home · browse clients anytime</button>
            </div>
          </div>
        )}

        {!done && (
          <div className="flex justify-between gap-2">
            {step >= 1 ? <Button variant="outline" disabled={finishing} onClick={() => setStep((s) => s - 1)}>Back</Button> : <span />}
            {step < 4 ? (
              <Button disabled={step === 0 && !accepted} onClick={() => setStep((s) => s + 1)}>{step === 3 && office.data && !office.data.installed ? 'Skip for now' : 'Continue'}</Button>
            ) : (
              <Button disabled={finishing} onClick={() => void finish()}>{finishing ? 'Finishing…' : 'Finish setup'}</Button>
            )}
          </div>
        )}
      </DialogContent>
    </Dialog>
  )
}

type VaultOutcome = { ready: true; path: string } | { ready: false; reason: string }
type DemoOutcome = 'not-asked' | 'loaded'
export interface FinishOutcome {
  vault: VaultOutcome
  demo: DemoOutcome
}

/** The last panel's lines: what finishing did, in plain words, and nothing it did not check. */
export function setupSummary(mode: StartMode, outcome: FinishOutcome | null): string[] {
  if (!outcome) return []
  const lines: string[] = []
  const { demo, vault } = outcome
  if (demo === 'loaded') lines.push('Demo client files are ready. Use the guided tour or jump straight into work.')
  else if (mode === 'real') lines.push(vault.ready ? `Demo prompts are off. Your data safety folder is ready in ${pathWords.fileManager}.` : 'Demo prompts are off.')
  // A folder that could not be made is said so in either mode, never called ready.
  if (!vault.ready) lines.push(`The data safety folder is not set up yet: ${vault.reason}`)
  return lines
}

function ChoiceButton({ title, text, prominent, onClick }: { title: string; text: string; prominent?: boolean; onClick: () => void }) {
  return (
    <Button variant={prominent ? 'default' : 'outline'} className="h-auto flex-col items-start py-2 text-left whitespace-normal" onClick={onClick}>
      <span className="font-medium">{title}</span>
      <span className="text-xs font-normal opacity-80">{text}</span>
    </Button>
  )
}
