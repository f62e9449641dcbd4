import { useState, type FormEvent, type KeyboardEvent } from 'react'
import { Lock, Shield, User } from 'lucide-react'
import { toast } from 'sonner'
import { setMasterPin, type Profile } from '../api/profiles'
import { LegalDisclaimer } from '../components/common'
import { ReadFailedLine } from '../components/StatusReadFailed'
import { AppLogo } from '../components/layout/brand'
import { Button } from '../components/ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '../components/ui/dialog'
import { Input, Label } from '../components/ui/input'
import { failToast } from '../lib/failToast'
import { useProfile } from '../providers/ProfileProvider'

const cardClass =
  'flex w-full items-start gap-3 rounded-lg border bg-card p-5 text-left text-card-foreground shadow-sm transition-colors hover:bg-accent focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring'

export function SignInScreen() {
  const { masterProfile, solicitorProfiles, signIn, masterPinPending, profilesReadFailed } = useProfile()
  // A master sign-in remembered from before a restart comes back only with the PIN.
  const [pinOpen, setPinOpen] = useState(() => masterPinPending && !!masterProfile?.has_pin)
  const [setPinOpenState, setSetPinOpen] = useState(false)
  const [pin, setPin] = useState('')
  const [newPin, setNewPin] = useState('')
  const [confirmPin, setConfirmPin] = useState('')
  const [busy, setBusy] = useState(false)

  async function signInSolicitor(p: Profile) {
    try {
      if (!(await signIn(p))) toast.error('Could not sign in')
    } catch (err) {
      failToast('Could not sign in', err)
    }
  }

  function openMaster() {
    if (!masterProfile) return
    if (!masterProfile.has_pin) {
      setNewPin('')
      setConfirmPin('')
      setSetPinOpen(true)
    } else {
      setPin('')
      setPinOpen(true)
    }
  }

  async function unlock(e?: FormEvent) {
    e?.preventDefault()
    if (!masterProfile || busy) return
    setBusy(true)
    try {
      const ok = await signIn(masterProfile, pin)
      if (ok) setPinOpen(false)
      else toast.error('Incorrect PIN')
    } catch (err) {
      failToast('Could not sign in', err)
    } finally {
      setBusy(false)
    }
  }

  // Enter unlocks even with the field empty (the form's disabled button would
  // swallow it): the holder is told the PIN is wrong rather than left waiting.
  function unlockOnEnter(e: KeyboardEvent<HTMLInputElement>) {
    if (e.key !== 'Enter') return
    e.preventDefault()
    void unlock()
  }

  async function saveNewPin(e?: FormEvent) {
    e?.preventDefault()
    if (!masterProfile || busy) return
    if (newPin !== confirmPin) {
      toast.error('PINs do not match')
      return
    }
    setBusy(true)
    try {
      await setMasterPin(newPin, null)
      toast.success('Master PIN set')
      setSetPinOpen(false)
      if (!(await signIn({ ...masterProfile, has_pin: true }, newPin))) toast.error('Incorrect PIN')
    } catch (err) {
      failToast('Failed to set PIN', err)
    } finally {
      setBusy(false)
    }
  }

  return (
    <div className="flex min-h-screen items-center justify-center bg-muted p-4">
      <div className="w-full max-w-2xl space-y-6">
        <LegalDisclaimer />
        <header className="flex flex-col items-center gap-2 text-center">
          <AppLogo decorative={false} className="size-14" />
          <p className="text-xs font-semibold tracking-widest text-muted-foreground uppercase">Tollbrae</p>
          <h1 className="text-2xl font-semibold tracking-tight">Who is working today?</h1>
          <p className="text-sm text-muted-foreground">Select your profile. Master access shows every client file across the firm.</p>
        </header>
        {profilesReadFailed ? (
          <ReadFailedLine
            what="The profiles"
            error={profilesReadFailed.error}
            retrying={profilesReadFailed.retrying}
            onRetry={profilesReadFailed.retry}
            testId="signin-profiles-read-failed"
            className="justify-center rounded-lg border bg-card p-5 text-card-foreground"
          />
        ) : (
          <div className="grid gap-4 sm:grid-cols-2">
            {solicitorProfiles.map((p) => (
              <button key={p.id} type="button" className={cardClass} onClick={() => void signInSolicitor(p)}>
                <User aria-hidden="true" className="mt-1 size-5 shrink-0" />
                <span>
                  <span className="block font-semibold">{p.display_name}</span>
                  <span className="block text-sm text-muted-foreground">Solicitor profile</span>
                  <span className="block text-xs text-muted-foreground">Your clients only</span>
                </span>
              </button>
            ))}
            {masterProfile && (
              <button type="button" className={`${cardClass} border-primary sm:col-span-2`} onClick={openMaster}>
                <Shield aria-hidden="true" className="mt-1 size-5 shrink-0 text-primary" />
                <span>
                  <span className="block font-semibold">Master</span>
                  <span className="block text-sm text-muted-foreground">All profiles · all clients · firm administration</span>
                  <span className="mt-1 flex items-center gap-1 text-xs">
                    <Lock aria-hidden="true" className="size-3" />
                    {masterProfile.has_pin ? 'PIN required' : 'Set up PIN on first use'}
                  </span>
                </span>
              </button>
            )}
          </div>
        )}
      </div>

      <Dialog open={pinOpen} onOpenChange={setPinOpen}>
        <DialogContent>
          <form onSubmit={unlock} className="grid gap-4">
            <DialogHeader>
              <DialogTitle>Master PIN</DialogTitle>
              <DialogDescription>Enter the master PIN to access all firm client files.</DialogDescription>
            </DialogHeader>
            <div className="grid gap-2">
              <Label htmlFor="master-pin">PIN</Label>
              <Input id="master-pin" type="password" inputMode="numeric" maxLength={12} autoComplete="off" value={pin} onChange={(e) => setPin(e.target.value)} onKeyDown={unlockOnEnter} autoFocus />
            </div>
            <DialogFooter>
              <Button variant="outline" disabled={busy} onClick={() => setPinOpen(false)}>Cancel</Button>
              <Button type="submit" disabled={busy || !pin}>Unlock</Button>
            </DialogFooter>
          </form>
        </DialogContent>
      </Dialog>

      <Dialog open={setPinOpenState} onOpenChange={setSetPinOpen}>
        <DialogContent>
          <form onSubmit={saveNewPin} className="grid gap-4">
            <DialogHeader>
              <DialogTitle>Set master PIN</DialogTitle>
              <DialogDescription>Create a 4–12 digit PIN for master access. You will need this each time you open Master.</DialogDescription>
            </DialogHeader>
            <div className="grid gap-2">
              <Label htmlFor="new-pin">New PIN</Label>
              <Input id="new-pin" type="password" inputMode="numeric" maxLength={12} autoComplete="new-password" value={newPin} onChange={(e) => setNewPin(e.target.value)} autoFocus />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="confirm-pin">Confirm PIN</Label>
              <Input id="confirm-pin" type="password" inputMode="numeric" maxLength={12} autoComplete="new-password" value={confirmPin} onChange={(e) => setConfirmPin(e.target.value)} />
            </div>
            <DialogFooter>
              <Button variant="outline" disabled={busy} onClick={() => setSetPinOpen(false)}>Cancel</Button>
              <Button type="submit" disabled={busy || !newPin || !confirmPin}>Save &amp; continue</Button>
            </DialogFooter>
          </form>
        </DialogContent>
      </Dialog>
    </div>
  )
}
