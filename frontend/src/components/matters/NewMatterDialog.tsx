import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react'
import { useQuery } from '@tanstack/react-query'
import { Link, useNavigate } from 'react-router-dom'
import { toast } from 'sonner'
import { createClient, mattersApi, searchClients, type Client, type Matter, type MatterType } from '../../api/matters'
import { Badge } from '../ui/badge'
import { Button } from '../ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '../ui/dialog'
import { Field, Input, Select } from '../ui/input'
import { reasonToast } from '../../lib/failToast'
import { matterTypeLabels, matterTypeOptions } from '../../lib/matters'
import { useRefreshMatterLists } from '../../lib/matterQueries'
import { queryKeys } from '../../lib/queryKeys'
import { enabledDefaultToolsForMatterType, getTool } from '../../lib/tools'
import { cn } from '../../lib/cn'
import { useAppSettings } from '../../providers/SettingsProvider'
import { useProfile } from '../../providers/ProfileProvider'

interface NewMatterContextValue {
  open: boolean
  openWizard: () => void
  closeWizard: () => void
}

const NewMatterContext = createContext<NewMatterContextValue | null>(null)

export function NewMatterProvider({ children }: { children: ReactNode }) {
  const [open, setOpen] = useState(false)
  const openWizard = useCallback(() => setOpen(true), [])
  const closeWizard = useCallback(() => setOpen(false), [])
  const value = useMemo(() => ({ open, openWizard, closeWizard }), [open, openWizard, closeWizard])
  return <NewMatterContext.Provider value={value}>{children}</NewMatterContext.Provider>
}

export function useNewMatterWizard(): NewMatterContextValue {
  const ctx = useContext(NewMatterContext)
  if (!ctx) throw new Error('useNewMatterWizard must be used within NewMatterProvider')
  return ctx
}

export type WizardMode = 'simple' | 'advanced'
export type WizardStep = 'type' | 'client' | 'matter' | 'compliance' | 'confirm'

export function wizardSteps(mode: WizardMode): WizardStep[] {
  return mode === 'advanced' ? ['type', 'client', 'matter', 'compliance', 'confirm'] : ['type', 'client', 'matter', 'confirm']
}

const stepTitles: Record<WizardStep, string> = { type: 'File type', client: 'Client', matter: 'Matter', compliance: 'Compliance', confirm: 'Confirm' }

export function NewMatterDialog() {
  const { open, closeWizard } = useNewMatterWizard()
  const { session, profiles, solicitorProfiles } = useProfile()
  // The signed-in profile first, and chosen: a new file is the signed-in
  // fee earner's unless the master gives it to someone else (the seeded
  // demonstration profile is never picked for a firm by default).
  const signedIn = profiles.find((p) => p.id === session?.profileId)
  const feeEarnerChoices = signedIn ? [signedIn, ...solicitorProfiles.filter((p) => p.id !== signedIn.id)] : solicitorProfiles
  const { settings } = useAppSettings()
  const navigate = useNavigate()
  const refreshMatterLists = useRefreshMatterLists()

  const [mode, setMode] = useState<WizardMode>('simple')
  const [step, setStep] = useState<WizardStep>('type')
  const [matterType, setMatterType] = useState<MatterType>('residential_purchase')
  const [clientQuery, setClientQuery] = useState('')
  const [searchText, setSearchText] = useState('')
  const [selectedClient, setSelectedClient] = useState<Client | null>(null)
  const [newClientName, setNewClientName] = useState('')
  const [newClientEmail, setNewClientEmail] = useState('')
  const [newClientPhone, setNewClientPhone] = useState('')
  const [title, setTitle] = useState('')
  const [reference, setReference] = useState('')
  const [feeEarnerId, setFeeEarnerId] = useState('')
  const [conflictStatus, setConflictStatus] = useState<'pending' | 'clear' | 'flagged'>('pending')
  const [amlComplete, setAmlComplete] = useState(false)
  const [submitting, setSubmitting] = useState(false)
  // What a failed creation had already made: pressing "Create matter" again
  // takes them up rather than adding the client, or the case, a second time.
  const [madeClient, setMadeClient] = useState<{ typed: string; client: { id: string; display_name: string } } | null>(null)
  const [madeMatter, setMadeMatter] = useState<Matter | null>(null)

  // Every opening starts afresh, from its first drawing: reset after it (in
  // an effect), the dialog would first be drawn on the step it was left on,
  // and search the directory for the text left in the box.
  const [shownOpen, setShownOpen] = useState(false)
  if (open !== shownOpen) {
    setShownOpen(open)
    if (open) {
      setMode('simple'); setStep('type'); setMatterType('residential_purchase')
      setClientQuery(''); setSearchText(''); setSelectedClient(null)
      setNewClientName(''); setNewClientEmail(''); setNewClientPhone('')
      setTitle(''); setReference(''); setConflictStatus('pending'); setAmlComplete(false)
      setFeeEarnerId(session?.profileId ?? solicitorProfiles[0]?.id ?? '')
      setMadeClient(null); setMadeMatter(null)
    }
  }

  // The directory is searched 200 ms after the last key, from two letters on.
  useEffect(() => {
    const q = clientQuery.trim()
    const timer = setTimeout(() => setSearchText(q), q.length < 2 ? 0 : 200)
    return () => clearTimeout(timer)
  }, [clientQuery])
  const searching = open && step === 'client' && searchText.length >= 2
  // Each pause asks the directory afresh: an answer kept from a minute ago
  // would miss a client added since (in this dialog or elsewhere), and the
  // user would add the same client a second time.
  const found = useQuery({ queryKey: queryKeys.clientSearch(searchText), queryFn: () => searchClients(searchText).catch((): Client[] => []), enabled: searching, staleTime: 0, gcTime: 0 })
  const clientResults = searching ? found.data ?? [] : []

  const steps = wizardSteps(mode)
  const index = Math.max(0, steps.indexOf(step))
  const toolIds = enabledDefaultToolsForMatterType(matterType, settings)
  const showFeeEarner = !!session?.isMaster && solicitorProfiles.length > 0
  const effectiveFeeEarner = session?.isMaster ? feeEarnerId : session?.profileId ?? ''

  const complete: Record<WizardStep, boolean> = {
    type: true,
    client: !!selectedClient || newClientName.trim() !== '',
    matter: title.trim() !== '' && effectiveFeeEarner !== '',
    compliance: conflictStatus !== 'pending' && amlComplete,
    confirm: true,
  }

  async function create() {
    if (!session || !title.trim()) return
    setSubmitting(true)
    try {
      let matter = madeMatter
      if (!matter) {
        let client: { id: string; display_name: string } | null = selectedClient
        if (!client && newClientName.trim()) {
          const input = {
            display_name: newClientName.trim(),
            ...(newClientEmail.trim() ? { email: newClientEmail.trim() } : {}),
            ...(newClientPhone.trim() ? { phone: newClientPhone.trim() } : {}),
          }
          const typed = JSON.stringify(input)
          client = madeClient?.typed === typed ? madeClient.client : await createClient(input)
          setMadeClient({ typed, client })
        }
        matter = await mattersApi.createMatter({
          title: title.trim(),
          ...(reference.trim() ? { reference: reference.trim() } : {}),
          client_id: client?.id ?? null,
          client_name: client?.display_name ?? null,
          profile_id: session.isMaster ? feeEarnerId : session.profileId,
          matter_type: matterType,
          tool_ids: toolIds,
        })
        setMadeMatter(matter)
        // The register this dialog was opened over may still be the screen
        // shown while the new case's page is slow to come up.
        void refreshMatterLists()
        toast.success('Case created')
      }
      // The hub shows and edits the client's contact details on the case profile.
      const contact = selectedClient
        ? { ...(selectedClient.email ? { client_email: selectedClient.email } : {}), ...(selectedClient.phone ? { client_phone: selectedClient.phone } : {}) }
        : { ...(newClientEmail.trim() ? { client_email: newClientEmail.trim() } : {}), ...(newClientPhone.trim() ? { client_phone: newClientPhone.trim() } : {}) }
      const compliance = mode === 'advanced' ? { conflict_check_status: conflictStatus, ...(amlComplete ? { aml_risk_level: 'low' } : {}) } : {}
      if (Object.keys(contact).length || mode === 'advanced') {
        await mattersApi.updateMatter({ id: matter.id, case_profile: { ...matter.case_profile, ...contact, ...compliance } })
      }
      closeWizard()
      navigate(`/matters/${matter.id}?tab=overview&setup=1`)
    } catch (err) {
      // The refusal's own words say what to change (a type with no enabled tool, say).
      reasonToast('Failed to create matter', err)
    } finally {
      setSubmitting(false)
    }
  }

  const conveyancing = matterTypeOptions.filter((o) => o.group === 'conveyancing')
  const general = matterTypeOptions.filter((o) => o.group === 'general')

  return (
    <Dialog open={open} onOpenChange={(o) => !o && closeWizard()}>
      <DialogContent className="max-w-xl">
        <DialogHeader>
          <DialogTitle>New client</DialogTitle>
          <DialogDescription>
            {mode === 'simple' ? 'Open a file in under a minute — type, client, reference.' : 'Advanced intake with conflict check and AML/KYC steps.'}
          </DialogDescription>
        </DialogHeader>
        <ol className="flex gap-1" aria-label="Steps">
          {steps.map((s, i) => (
            <li key={s} aria-current={s === step ? 'step' : undefined} className={cn('h-1.5 flex-1 rounded-full', i <= index ? 'bg-primary' : 'bg-muted')}>
              <span className="sr-only">{stepTitles[s]}</span>
            </li>
          ))}
        </ol>

        {step === 'type' && (
          <div className="grid gap-4">
            <div className="grid grid-cols-2 gap-2" role="group" aria-label="Mode">
              {(['simple', 'advanced'] as const).map((m) => (
                <Button key={m} variant={mode === m ? 'default' : 'outline'} aria-pressed={mode === m} onClick={() => setMode(m)}>
                  {m === 'simple' ? 'Simple' : 'Advanced'}
                </Button>
              ))}
            </div>
            <Field id="nm-type" label="File type">
              <Select id="nm-type" value={matterType} onChange={(e) => setMatterType(e.target.value as MatterType)}>
                <optgroup label="Conveyancing">{conveyancing.map((o) => <option key={o.id} value={o.id}>{o.label}</option>)}</optgroup>
                <optgroup label="General">{general.map((o) => <option key={o.id} value={o.id}>{o.label}</option>)}</optgroup>
              </Select>
              <p className="text-sm text-muted-foreground">Will attach {toolIds.length} tool{toolIds.length === 1 ? '' : 's'} for this type.</p>
            </Field>
          </div>
        )}

        {step === 'client' && (
          <div className="grid gap-3">
            <Field id="nm-client-search" label="Search existing client">
              <Input id="nm-client-search" placeholder="Type name to search…" value={clientQuery} onChange={(e) => setClientQuery(e.target.value)} />
            </Field>
            {clientResults.length > 0 && (
              <ul className="max-h-32 overflow-y-auto rounded-md border p-1" aria-label="Clients found">
                {clientResults.map((c) => (
                  <li key={c.id}>
                    <button type="button" aria-pressed={selectedClient?.id === c.id} onClick={() => { setSelectedClient(c); setNewClientName('') }} className={cn('w-full rounded px-2 py-1.5 text-left text-sm hover:bg-accent focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring', selectedClient?.id === c.id && 'bg-accent font-medium')}>
                      {c.display_name}
                      {c.email && <span className="text-muted-foreground"> · {c.email}</span>}
                    </button>
                  </li>
                ))}
              </ul>
            )}
            <p className="text-center text-xs text-muted-foreground">or quick-add</p>
            <Field id="nm-client-name" label="Client name">
              <Input id="nm-client-name" placeholder="e.g. Mary Byrne" disabled={!!selectedClient} value={newClientName} onChange={(e) => { setNewClientName(e.target.value); setSelectedClient(null) }} />
            </Field>
            <div className="grid gap-3 sm:grid-cols-2">
              <Field id="nm-client-email" label="Email">
                <Input id="nm-client-email" type="email" disabled={!!selectedClient} value={newClientEmail} onChange={(e) => setNewClientEmail(e.target.value)} />
              </Field>
              <Field id="nm-client-phone" label="Phone">
                <Input id="nm-client-phone" type="tel" disabled={!!selectedClient} value={newClientPhone} onChange={(e) => setNewClientPhone(e.target.value)} />
              </Field>
            </div>
            {selectedClient && <Button variant="ghost" size="sm" onClick={() => setSelectedClient(null)}>Clear selection — add new instead</Button>}
          </div>
        )}

        {step === 'matter' && (
          <div className="grid gap-3">
            <Field id="nm-title" label="Short title">
              <Input id="nm-title" placeholder="e.g. 12 Main Street — purchase" value={title} onChange={(e) => setTitle(e.target.value)} />
            </Field>
            <Field id="nm-reference" label="Reference (auto if blank)">
              <Input id="nm-reference" placeholder="YYYY-NNN" value={reference} onChange={(e) => setReference(e.target.value)} />
            </Field>
            {showFeeEarner && (
              <Field id="nm-fee-earner" label="Fee earner">
                <Select id="nm-fee-earner" value={feeEarnerId} onChange={(e) => setFeeEarnerId(e.target.value)}>
                  {feeEarnerChoices.map((p) => <option key={p.id} value={p.id}>{p.display_name}</option>)}
                </Select>
              </Field>
            )}
          </div>
        )}

        {step === 'compliance' && (
          <div className="grid gap-3">
            <Field id="nm-conflict" label="Conflict check">
              <Select id="nm-conflict" value={conflictStatus} onChange={(e) => setConflictStatus(e.target.value as typeof conflictStatus)}>
                <option value="pending">Pending</option>
                <option value="clear">Clear — no conflict</option>
                <option value="flagged">Flagged — review required</option>
              </Select>
            </Field>
            <label className="flex items-center gap-2 text-sm">
              <input type="checkbox" checked={amlComplete} onChange={(e) => setAmlComplete(e.target.checked)} className="size-4" />
              AML / KYC checklist complete
            </label>
            <p className="text-sm text-muted-foreground">
              For full document upload and parties, use <Link to="/tools/matter-intake" onClick={closeWizard} className="text-primary underline">matter intake</Link> after creating.
            </p>
          </div>
        )}

        {step === 'confirm' && (
          <div className="grid gap-3">
            <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-1 rounded-md border p-4 text-sm">
              <dt className="text-muted-foreground">Type:</dt><dd>{matterTypeLabels[matterType] ?? matterType}</dd>
              <dt className="text-muted-foreground">Client:</dt><dd>{selectedClient?.display_name || newClientName.trim() || '—'}</dd>
              <dt className="text-muted-foreground">Title:</dt><dd>{title}</dd>
              {reference.trim() && (<><dt className="text-muted-foreground">Reference:</dt><dd>{reference}</dd></>)}
            </dl>
            {/* A tool this build does not know is still sent with the case, but has no name to show. */}
            <div className="flex flex-wrap gap-1">{toolIds.flatMap((id) => getTool(id) ?? []).map((tool) => <Badge key={tool.id} variant="secondary">{tool.name}</Badge>)}</div>
          </div>
        )}

        <DialogFooter className="sm:justify-between">
          <div>{index > 0 && <Button variant="outline" onClick={() => setStep(steps[index - 1])} disabled={submitting}>Back</Button>}</div>
          <div className="flex gap-2">
          <Button variant="ghost" onClick={closeWizard}>Cancel</Button>
          {step !== 'confirm' ? (
            <Button onClick={() => setStep(steps[index + 1])} disabled={!complete[step]}>Next</Button>
          ) : (
            <Button onClick={() => void create()} disabled={submitting || !title.trim()}>{submitting ? 'Creating…' : 'Create matter'}</Button>
          )}
          </div>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
