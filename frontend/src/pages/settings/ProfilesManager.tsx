// The master's administration of staff profiles, the master PIN, the firm's
// roles and its API tokens. The rules themselves are the back end's.
import { useAppSettings } from '../../providers/SettingsProvider'
import { useEffect, useRef, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Building2, KeyRound, Plus, Shield, Trash2, User, Users } from 'lucide-react'
import { createProfile, deleteProfile, listProfiles, setMasterPin, updateProfile, type Profile } from '../../api/profiles'
import { createAuthToken, getFirmOverview, listAuthTokens, revokeAuthToken, type AuthToken } from '../../api/firm'
import { ConfirmDialog } from '../../components/common'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '../../components/ui/dialog'
import { Field, Input, Textarea } from '../../components/ui/input'
import { failToast } from '../../lib/failToast'
import { queryKeys } from '../../lib/queryKeys'
import { slugifyLoginName } from '../../lib/shellRules'
import { useProfile } from '../../providers/ProfileProvider'
import { dateIE } from '../../lib/dates'
import { StatusReadFailed } from '../../components/StatusReadFailed'

export const firmRoleLabels: Record<string, string> = { master: 'Master', solicitor: 'Solicitor', paralegal: 'Paralegal', readonly: 'Read only' }

interface ProfileForm {
  name: string
  displayName: string
  email: string
  phone: string
  signature: string
}

const emptyForm: ProfileForm = { name: '', displayName: '', email: '', phone: '', signature: '' }

export function ProfileFields({ form, onChange }: { form: ProfileForm; onChange: (f: ProfileForm) => void }) {
  const set = (key: keyof ProfileForm) => (e: { target: { value: string } }) => onChange({ ...form, [key]: e.target.value })
  return (
    <div className="grid gap-3">
      <Field id="profile-name" label="Login name (slug)"><Input id="profile-name" placeholder="e.g. niamh" value={form.name} onChange={set('name')} /></Field>
      <Field id="profile-display-name" label="Display name"><Input id="profile-display-name" placeholder="e.g. Niamh Brennan" value={form.displayName} onChange={set('displayName')} /></Field>
      <div className="grid gap-3 sm:grid-cols-2">
        <Field id="profile-email" label="Email"><Input id="profile-email" value={form.email} onChange={set('email')} /></Field>
        <Field id="profile-phone" label="Phone"><Input id="profile-phone" value={form.phone} onChange={set('phone')} /></Field>
      </div>
      <Field id="profile-signature" label="Signature block (exports)"><Textarea id="profile-signature" rows={3} value={form.signature} onChange={set('signature')} /></Field>
    </div>
  )
}

export function ProfilesManager() {
  const { session, solicitorProfiles, masterProfile, refreshProfiles } = useProfile()
  const [form, setForm] = useState<ProfileForm>(emptyForm)
  const [addOpen, setAddOpen] = useState(false)
  const [editing, setEditing] = useState<Profile | null>(null)
  const [pinOpen, setPinOpen] = useState(false)
  const [pins, setPins] = useState({ current: '', next: '', confirm: '' })
  const [archiveId, setArchiveId] = useState<string | null>(null)
  const [busy, setBusy] = useState(false)
  // The list the rows are drawn from (the provider reads it): a read of it
  // that failed shows as a failed read, never as the rows from before it.
  const list = useQuery({ queryKey: queryKeys.profiles, queryFn: listProfiles, refetchOnMount: false })
  // Whether the master has a PIN decides the PIN dialog's fields: read it fresh.
  useEffect(() => {
    void refreshProfiles().catch(() => {})
  }, [refreshProfiles])
  // A change is stored once its own command answers: a list that cannot be
  // read after it is told by the list, not as a change that failed.
  const readListAgain = () => refreshProfiles().catch(() => {})

  if (!session?.isMaster) {
    return (
      <Card><CardHeader><CardTitle className="text-lg">Solicitor profiles</CardTitle><CardDescription>Only Master can manage firm profiles.</CardDescription></CardHeader></Card>
    )
  }

  const optional = (v: string) => (v.trim() ? v.trim() : undefined)

  async function create() {
    if (!form.displayName.trim() || !form.name.trim()) {
      toast.error('Name and display name are required')
      return
    }
    setBusy(true)
    try {
      await createProfile({ name: slugifyLoginName(form.name), display_name: form.displayName.trim(), email: optional(form.email), phone: optional(form.phone), signature_block: optional(form.signature) })
    } catch (err) {
      failToast('Failed to create profile', err)
      setBusy(false)
      return
    }
    await readListAgain()
    setAddOpen(false)
    setForm(emptyForm)
    toast.success('Profile created')
    setBusy(false)
  }

  // An emptied e-mail or phone goes out blank, which clears it: null would
  // keep the stored one behind "Profile updated".
  async function save() {
    if (!editing) return
    setBusy(true)
    try {
      await updateProfile({ id: editing.id, name: form.name.trim(), display_name: form.displayName.trim(), email: form.email.trim(), phone: form.phone.trim(), signature_block: form.signature })
    } catch (err) {
      failToast('Failed to update profile', err)
      setBusy(false)
      return
    }
    await readListAgain()
    setEditing(null)
    setForm(emptyForm)
    toast.success('Profile updated')
    setBusy(false)
  }

  async function changePin() {
    if (pins.next !== pins.confirm) {
      toast.error('PINs do not match')
      return
    }
    setBusy(true)
    try {
      await setMasterPin(pins.next, masterProfile?.has_pin ? pins.current : null)
    } catch (err) {
      failToast('Failed to update PIN', err)
      setBusy(false)
      return
    }
    setPinOpen(false)
    setPins({ current: '', next: '', confirm: '' })
    await readListAgain()
    toast.success('Master PIN updated')
    setBusy(false)
  }

  async function archive() {
    const id = archiveId
    if (!id) return
    setBusy(true)
    try {
      await deleteProfile(id)
    } catch (err) {
      failToast('Could not archive profile', err)
      setBusy(false)
      setArchiveId(null)
      return
    }
    await readListAgain()
    toast.success('Profile archived')
    setBusy(false)
    setArchiveId(null)
  }

  return (
    <Card>
      <CardHeader className="flex-row items-start justify-between gap-4">
        <div className="space-y-1.5">
          <CardTitle className="text-lg">Solicitor profiles</CardTitle>
          <CardDescription>Each solicitor sees only their own cases. Master sees everything.</CardDescription>
        </div>
        <Button onClick={() => { setForm(emptyForm); setAddOpen(true) }}><Plus aria-hidden="true" />Add solicitor</Button>
      </CardHeader>
      <CardContent>
        {list.isError ? (
          <StatusReadFailed what="The profiles" query={list} testId="profiles-read-failed" className="text-destructive" />
        ) : (
        <ul className="space-y-2">
          {masterProfile && (
            <li className="flex items-center gap-3 rounded-md border border-primary/50 p-3">
              <Shield aria-hidden="true" className="size-4" />
              <div className="flex-1"><p className="font-medium">Master</p><p className="text-xs text-muted-foreground">All cases · firm administration</p></div>
              <Button variant="outline" size="sm" onClick={() => setPinOpen(true)}>Change PIN</Button>
            </li>
          )}
          {solicitorProfiles.map((p) => (
            <li key={p.id} className="flex items-center gap-3 rounded-md border p-3" data-testid="profile-row">
              <User aria-hidden="true" className="size-4" />
              <div className="min-w-0 flex-1"><p className="font-medium">{p.display_name}</p><p className="text-xs text-muted-foreground">@{p.name}</p></div>
              <Button variant="outline" size="sm" onClick={() => { setForm({ name: p.name, displayName: p.display_name, email: p.email ?? '', phone: p.phone ?? '', signature: p.signature_block ?? '' }); setEditing(p) }}>Edit</Button>
              <Button variant="ghost" size="icon" aria-label={`Archive ${p.display_name}`} onClick={() => setArchiveId(p.id)}><Trash2 aria-hidden="true" className="text-destructive" /></Button>
            </li>
          ))}
        </ul>
        )}
      </CardContent>

      <Dialog open={addOpen} onOpenChange={setAddOpen}>
        <DialogContent>
          <DialogHeader><DialogTitle>Add solicitor profile</DialogTitle></DialogHeader>
          <ProfileFields form={form} onChange={setForm} />
          <DialogFooter>
            <Button variant="outline" disabled={busy} onClick={() => setAddOpen(false)}>Cancel</Button>
            <Button disabled={busy} onClick={() => void create()}>Create</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={editing !== null} onOpenChange={(o) => !o && setEditing(null)}>
        <DialogContent>
          <DialogHeader><DialogTitle>Edit profile</DialogTitle></DialogHeader>
          <ProfileFields form={form} onChange={setForm} />
          <DialogFooter>
            <Button variant="outline" disabled={busy} onClick={() => setEditing(null)}>Cancel</Button>
            <Button disabled={busy} onClick={() => void save()}>Save</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={pinOpen} onOpenChange={setPinOpen}>
        <DialogContent>
          <DialogHeader><DialogTitle>Change master PIN</DialogTitle><DialogDescription>4–12 digits. Required each time you open Master.</DialogDescription></DialogHeader>
          <div className="grid gap-3">
            {masterProfile?.has_pin && (
              <Field id="pin-current" label="Current PIN"><Input id="pin-current" type="password" inputMode="numeric" autoComplete="off" value={pins.current} onChange={(e) => setPins({ ...pins, current: e.target.value })} /></Field>
            )}
            <Field id="pin-new" label="New PIN"><Input id="pin-new" type="password" inputMode="numeric" autoComplete="new-password" value={pins.next} onChange={(e) => setPins({ ...pins, next: e.target.value })} /></Field>
            <Field id="pin-confirm" label="Confirm PIN"><Input id="pin-confirm" type="password" inputMode="numeric" autoComplete="new-password" value={pins.confirm} onChange={(e) => setPins({ ...pins, confirm: e.target.value })} /></Field>
          </div>
          <DialogFooter>
            <Button variant="outline" disabled={busy} onClick={() => setPinOpen(false)}>Cancel</Button>
            <Button disabled={busy} onClick={() => void changePin()}>Update PIN</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <ConfirmDialog
        open={archiveId !== null}
        onOpenChange={(o) => !o && setArchiveId(null)}
        title="Archive profile"
        description="The profile can only be removed if it has no active cases."
        confirmLabel="Archive"
        destructive
        // A second click while the first is sent would archive twice: the
        // second is refused ("Profile not found") after "Profile archived".
        loading={busy}
        onConfirm={() => void archive()}
      />
    </Card>
  )
}

export function FirmRolesCard() {
  // Read each time the card is shown: the read is what makes a profile added
  // or renamed since a member, so an answer kept from before leaves it out.
  const overviewQuery = useQuery({ queryKey: queryKeys.firmOverview, queryFn: getFirmOverview, retry: false, refetchOnMount: 'always' })
  const overview = overviewQuery.data
  // The firm as its own settings name it. The firm record keeps the name it
  // was made with while the settings give none, which is no name of this firm.
  const firmName = (useAppSettings().settings.firm.firm_name ?? '').trim()
  // A read that failed is said to be so: the card gone would read as a firm
  // with no roles to show.
  const failed = !overview && overviewQuery.isError
  if (!overview && !failed) return null
  return (
    <Card>
      <CardHeader>
        <CardTitle className="flex items-center gap-2 text-lg"><Building2 aria-hidden="true" className="size-5" />Firm &amp; roles</CardTitle>
        <CardDescription>Which role each solicitor profile holds in the firm, as recorded on this computer. Nothing is shared with another computer.</CardDescription>
      </CardHeader>
      {!overview ? (
        <CardContent>
          <StatusReadFailed what="The firm's members and roles" query={overviewQuery} testId="firm-roles-failed" />
        </CardContent>
      ) : (
      <CardContent className="space-y-3">
        <div className="rounded-md border p-3" data-testid="firm-record-name">
          {firmName
            ? <p className="font-medium">{firmName}</p>
            : <p className="text-sm text-muted-foreground">No firm name yet: enter it under Firm Details.</p>}
        </div>
        <p className="flex items-center gap-2 text-sm font-medium"><Users aria-hidden="true" className="size-4" />Members</p>
        <ul className="space-y-1">
          {overview.members.map((m) => (
            <li key={m.id} className="flex items-center justify-between rounded-md border px-3 py-2 text-sm">
              <span>{m.profile_display_name ?? m.profile_id}</span>
              <Badge variant="outline">{firmRoleLabels[m.role] ?? m.role}</Badge>
            </li>
          ))}
        </ul>
      </CardContent>
      )}
    </Card>
  )
}

const noTokens: AuthToken[] = []

export function ApiTokensCard() {
  const queryClient = useQueryClient()
  const list = useQuery({ queryKey: queryKeys.authTokens, queryFn: listAuthTokens, refetchOnMount: 'always' })
  const tokens = list.data ?? noTokens
  const loading = list.isPending
  const [createOpen, setCreateOpen] = useState(false)
  const [label, setLabel] = useState('')
  const [plain, setPlain] = useState<string | null>(null)
  // One request at a time: a second click on "Create" made a second live
  // token whose secret was never shown, and a second "Revoke" a failure
  // after the success.
  const [busy, setBusy] = useState(false)
  const running = useRef(false)
  async function once(work: () => Promise<void>) {
    if (running.current) return
    running.current = true
    setBusy(true)
    try {
      await work()
    } finally {
      running.current = false
      setBusy(false)
    }
  }
  useEffect(() => {
    if (list.error) failToast('Failed to load tokens', list.error)
  }, [list.error, list.errorUpdatedAt])
  const load = () => queryClient.invalidateQueries({ queryKey: queryKeys.authTokens })

  const create = () => once(async () => {
    if (!label.trim()) {
      toast.error('Enter a label for the token')
      return
    }
    try {
      const answer = await createAuthToken(label.trim())
      setPlain(answer.plain_token)
      setLabel('')
      setCreateOpen(false)
      await load()
      toast.success("Token created — copy it now; it won't be shown again")
    } catch (err) {
      failToast('Failed to create token', err)
    }
  })

  const revoke = (id: string) => once(async () => {
    try {
      await revokeAuthToken(id)
      await load()
      toast.success('Token revoked')
    } catch (err) {
      failToast('Failed to revoke token', err)
    }
  })

  async function copy() {
    if (!plain) return
    try {
      await navigator.clipboard.writeText(plain)
      toast.success('Copied to clipboard')
    } catch (err) {
      failToast('Copy failed', err)
    }
  }

  return (
    <Card>
      <CardHeader>
        <CardTitle className="flex items-center gap-2 text-lg"><KeyRound aria-hidden="true" className="size-5" />API tokens</CardTitle>
        <CardDescription>Named tokens recorded for the firm. Nothing in this program accepts a token, so no other system can connect with one. Only a hash is stored here; the full token is shown once, when it is made.</CardDescription>
      </CardHeader>
      <CardContent className="space-y-3">
        <Button variant="outline" onClick={() => setCreateOpen(true)}><Plus aria-hidden="true" />Create token</Button>
        {loading ? (
          <p className="text-sm text-muted-foreground">Loading tokens…</p>
        ) : list.isError && !list.data ? (
          // A list that could not be read is no empty one: the firm may hold live tokens.
          <StatusReadFailed what="The API tokens" query={list} testId="tokens-read-failed" className="text-destructive" />
        ) : tokens.length === 0 ? (
          <p className="text-sm text-muted-foreground">No API tokens yet.</p>
        ) : (
          <ul className="space-y-2">
            {tokens.map((t) => (
              <li key={t.id} className="flex items-center gap-3 rounded-md border p-3" data-testid="token-row">
                <div className="min-w-0 flex-1">
                  <p className="truncate font-medium">{t.label}</p>
                  <p className="font-mono text-xs text-muted-foreground">{t.token_prefix}… · {t.scopes}</p>
                  <p className="text-xs text-muted-foreground">Created {dateIE(t.created_at)}</p>
                </div>
                {t.revoked_at ? <Badge variant="secondary">Revoked</Badge> : (
                  <Button variant="ghost" size="icon" aria-label="Revoke token" disabled={busy} onClick={() => void revoke(t.id)}><Trash2 aria-hidden="true" /></Button>
                )}
              </li>
            ))}
          </ul>
        )}
      </CardContent>

      <Dialog open={createOpen} onOpenChange={setCreateOpen}>
        <DialogContent>
          <DialogHeader><DialogTitle>Create API token</DialogTitle><DialogDescription>Give the token a label (e.g. "Office desktop"). The secret is shown once.</DialogDescription></DialogHeader>
          <Field id="token_label" label="Label"><Input id="token_label" placeholder="Office desktop" value={label} onChange={(e) => setLabel(e.target.value)} /></Field>
          <DialogFooter>
            <Button variant="outline" onClick={() => setCreateOpen(false)}>Cancel</Button>
            <Button disabled={busy} onClick={() => void create()}>Create</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={plain !== null} onOpenChange={(o) => !o && setPlain(null)}>
        <DialogContent>
          <DialogHeader><DialogTitle>Copy your token</DialogTitle><DialogDescription>Store this securely. It cannot be retrieved after you close this dialog.</DialogDescription></DialogHeader>
          <Input readOnly aria-label="API token" className="font-mono" value={plain ?? ''} data-testid="plain-token" />
          <DialogFooter>
            <Button onClick={() => void copy()}>Copy</Button>
            <Button variant="outline" onClick={() => setPlain(null)}>Done</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </Card>
  )
}
