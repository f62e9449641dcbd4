// Client services on a conveyancing matter's hub: the client pack, the
// client portal link, payment requests and the money position beside them.
// Each card loads its own data, reports through toasts, and shows the back
// end's own words when an action is refused.
import { useCallback, useEffect, useId, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { Banknote, ChevronRight, Link2, Package } from 'lucide-react'
import { toast } from 'sonner'
import {
  clientPackBuild,
  clientPackGetMeta,
  paymentRequestBalanceSummary,
  paymentRequestCreate,
  paymentRequestList,
  portalCreateToken,
  portalGetMatterSummary,
  portalRevokeToken,
  type PaymentBalanceSummary,
  type PaymentPurpose,
  type PaymentRequest,
  type PortalMatterSummary,
} from '../../api/clientServices'
import { firmTemplatesApi } from '../../api/firmTemplates'
import { FundsBadges } from '../../components/clientServices/FundsBadges'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { useExportRunner } from '../../components/tool/toolActions'
import { Button } from '../../components/ui/button'
import { cn } from '../../lib/cn'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Input, Label, Select } from '../../components/ui/input'
import { dateIE, dateTimeIE } from '../../lib/dates'
import { errorText } from '../../lib/errorText'
import { failToast } from '../../lib/failToast'
import { formatCents, readEuroCents } from '../../lib/money'
import { plural } from '../../lib/plural'
import { queryKeys } from '../../lib/queryKeys'

export const paymentPurposeLabels: Record<PaymentPurpose, string> = {
  search_money: 'Search fees',
  completion_funds: 'Completion funds',
  custom: 'Custom amount',
}

const statusLabels: Record<string, string> = { pending: 'Awaiting funds', cancelled: 'Cancelled' }

/** "1234.56" from 123456: the field's text for an amount, from its digits. */
function centsAsText(cents: number): string {
  return `${Math.floor(cents / 100)}.${String(cents % 100).padStart(2, '0')}`
}

const packFailed = (err: unknown) => failToast('Client pack failed', err)
const requestFailed = (err: unknown) => failToast('Payment request failed', err)

async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text)
    return true
  } catch {
    return false
  }
}

/** The firm template the pack's cover letter is made from (Letters & Notices, "client_progress_update"). */
export const COVER_LETTER_TEMPLATE_KEY = 'client_progress_update'

/**
 * Whether the pack will open with its cover letter, said before it is built:
 * a firm without the cover letter template gets a note in the pack in its
 * place, and is told so here with how to add the template.
 */
function CoverLetterNote({ id }: { id: string }) {
  const templates = useQuery({
    queryKey: [...queryKeys.firmTemplates, 'letters-notices'],
    queryFn: () => firmTemplatesApi.listTemplates('letters-notices'),
    refetchOnMount: 'always',
  })
  if (templates.isPending) return <p id={id} className="text-xs text-muted-foreground" data-testid="pack-cover-letter">Checking for the cover letter template…</p>
  if (templates.isError) {
    return <p id={id} className="text-xs text-muted-foreground" data-testid="pack-cover-letter">Whether the pack has a cover letter could not be checked: {errorText(templates.error, 'the firm templates could not be read')}</p>
  }
  const cover = templates.data.find((t) => t.template_key === COVER_LETTER_TEMPLATE_KEY)
  if (cover) {
    return <p id={id} className="text-xs text-muted-foreground" data-testid="pack-cover-letter">The pack opens with the cover letter “{cover.display_name}”.</p>
  }
  return (
    <p id={id} className="max-w-md text-xs text-amber-800 dark:text-amber-300" data-testid="pack-cover-letter">
      No cover letter template is set up, so the pack will hold a note saying the cover letter is not included.
      The cover letter is the firm template “Client progress update” of Letters &amp; Notices; the program installs
      it only with the demonstration data (Settings → Demo Data), on the demonstration firm’s letterhead.
    </p>
  )
}

export function ClientPackButton({ matterId, profileId }: { matterId: string; profileId: string | null }) {
  const coverNote = useId()
  const queryClient = useQueryClient()
  const { anyBusy: building, run } = useExportRunner(packFailed)
  // A last build that could not be read is said so, never taken for a pack
  // never built.
  const meta = useQuery({ queryKey: queryKeys.clientPackMeta(matterId), queryFn: () => clientPackGetMeta(matterId) })
  const builtAt = meta.data?.built_at ?? null
  // The pack is written into the export folder and, in a plain browser,
  // comes down as a download.
  const build = () => run('pack', async () => {
    const r = await clientPackBuild(matterId, profileId)
    queryClient.setQueryData(queryKeys.clientPackMeta(matterId), { last_zip_path: r.zip_path, built_at: r.built_at, items_included: r.items_included })
    return { path: r.zip_path, done: `Client pack ready (${r.items_included.length} items): ` }
  }, 'Client pack ready: ')
  return (
    <div className="space-y-1">
      <Button onClick={() => void build()} disabled={building} aria-describedby={coverNote}>
        <Package aria-hidden="true" />
        {building ? 'Building pack…' : 'Prepare client pack'}
      </Button>
      <CoverLetterNote id={coverNote} />
      {meta.isError && <StatusReadFailed what="When the pack was last built" query={meta} testId="pack-meta-failed" className="text-xs" />}
      {builtAt && <p className="text-xs text-muted-foreground">Last built {dateTimeIE(builtAt)}</p>}
    </div>
  )
}

export function ClientPortalCard({ matterId, profileId }: { matterId: string; profileId: string | null }) {
  // A link that could not be read is said so, never taken for no link: the
  // card would then offer no "Revoke" while the link may still open the
  // client's portal.
  const summaryQuery = useQuery({
    queryKey: queryKeys.portalSummary(matterId),
    queryFn: () => portalGetMatterSummary(matterId),
    refetchOnMount: 'always',
  })
  const summary: PortalMatterSummary | null = summaryQuery.data ?? null
  const [link, setLink] = useState<string | null>(null)
  const [busy, setBusy] = useState(false)
  const reload = () => summaryQuery.refetch()
  async function create() {
    setBusy(true)
    try {
      const t = await portalCreateToken(matterId, profileId)
      const url = `${window.location.origin}${t.portal_path}`
      setLink(url)
      // A clipboard the web view refuses is said: the link is then on the
      // card to copy by hand, not where the user would paste from.
      if (await copyText(url)) toast.success('Portal link created and copied')
      else toast.warning('Portal link created — it could not be copied; copy it from the card')
      await reload()
    } catch (err) {
      failToast('Failed to create link', err)
    } finally {
      setBusy(false)
    }
  }
  async function revoke() {
    if (!summary) return
    setBusy(true)
    try {
      await portalRevokeToken(summary.token_id)
      setLink(null)
      toast.success('Portal link revoked')
      await reload()
    } catch (err) {
      failToast('Revoke failed', err)
    } finally {
      setBusy(false)
    }
  }
  const live = summary && !summary.revoked ? summary : null
  return (
    <Card>
      <CardHeader>
        <CardTitle className="flex items-center gap-2 text-base"><Link2 className="size-4" aria-hidden="true" />Client portal</CardTitle>
        <CardDescription>Token link for client status, uploads, and eSign — no account required.</CardDescription>
      </CardHeader>
      <CardContent className="space-y-3">
        {live && (
          <p className="text-sm" data-testid="portal-summary">
            {/* The newest link not revoked is reported whether or not its time has passed: one that has no longer opens the portal. */}
            {Date.parse(live.expires_at) < Date.now() ? `Expired on ${dateIE(live.expires_at)}` : `Active until ${dateIE(live.expires_at)}`} · {plural(live.uploads_count, 'upload')} · {plural(live.pending_signatures, 'pending signature')}
          </p>
        )}
        {summaryQuery.isError && <StatusReadFailed what="The portal link" query={summaryQuery} testId="portal-summary-failed" />}
        {link && <p className="break-all font-mono text-xs" data-testid="portal-link">{link}</p>}
        <div className="flex flex-wrap gap-2">
          <Button size="sm" onClick={() => void create()} disabled={busy}>Create portal link</Button>
          {link && (
            <Button size="sm" variant="outline" onClick={() => void copyText(link).then((copied) => (copied ? toast.success('Link copied') : toast.error('The link could not be copied')))}>Copy link</Button>
          )}
          {live && <Button size="sm" variant="outline" onClick={() => void revoke()} disabled={busy}>Revoke</Button>}
        </div>
      </CardContent>
    </Card>
  )
}

export function PaymentRequestCard({ matterId, profileId, showConveyancing, onChange }: { matterId: string; profileId: string | null; showConveyancing: boolean; onChange?: () => void }) {
  const [purpose, setPurpose] = useState<PaymentPurpose>('search_money')
  const [summary, setSummary] = useState<PaymentBalanceSummary | null>(null)
  const [requests, setRequests] = useState<PaymentRequest[]>([])
  // Why the figures could not be read: the card then claims no figure is due
  // and lists no requests only when it knows so.
  const [readFailure, setReadFailure] = useState<string | null>(null)
  const { anyBusy: busy, run } = useExportRunner(requestFailed)
  const reload = useCallback(async () => {
    try {
      const [s, list] = await Promise.all([paymentRequestBalanceSummary(matterId), paymentRequestList(matterId)])
      setSummary(s)
      setRequests(list)
      setReadFailure(null)
    } catch (err) {
      setSummary(null)
      setRequests([])
      setReadFailure(errorText(err, 'Failed to load payment requests'))
    }
  }, [matterId])
  useEffect(() => {
    void reload()
  }, [reload])
  const suggested = purpose === 'search_money' ? summary?.search_money_due_cents : purpose === 'completion_funds' ? summary?.outstanding_completion_cents : null
  // The amount field starts at what the matter's tools say is due; with no
  // such figure it is empty for the user to type one.
  const [amountText, setAmountText] = useState('')
  useEffect(() => {
    setAmountText(suggested != null && suggested > 0 ? centsAsText(suggested) : '')
  }, [purpose, suggested])
  const reading = amountText.trim() === '' ? null : readEuroCents(amountText)
  // The letter is written into the export folder and, in a plain browser,
  // comes down as a download.
  async function request() {
    if (reading && !reading.ok) return void toast.error(reading.error)
    await run('request', async () => {
      const r = await paymentRequestCreate(matterId, purpose, profileId, reading?.ok ? reading.cents : null)
      await reload()
      onChange?.()
      return { path: r.pdf_path, done: `Payment request — ${formatCents(r.request.amount_cents)}: ` }
    }, 'Payment request — ')
  }
  return (
    <Card>
      <CardHeader>
        <CardTitle className="flex items-center gap-2 text-base"><Banknote className="size-4" aria-hidden="true" />Payment request</CardTitle>
        <CardDescription>Firm-branded instruction letter + pending client account entry (no card processing).</CardDescription>
      </CardHeader>
      <CardContent className="space-y-3">
        <div>
          <Label htmlFor={`payment-purpose-${matterId}`}>Purpose</Label>
          <Select id={`payment-purpose-${matterId}`} value={purpose} onChange={(e) => setPurpose(e.target.value as PaymentPurpose)}>
            <option value="search_money">{paymentPurposeLabels.search_money}</option>
            {showConveyancing && <option value="completion_funds">{paymentPurposeLabels.completion_funds}</option>}
          </Select>
        </div>
        {readFailure ? <p role="alert" className="text-sm text-destructive" data-testid="payment-read-failure">{readFailure}</p> : null}
        {suggested != null && suggested > 0 && (
          <p className="text-sm" data-testid="payment-suggested">Suggested amount: {formatCents(suggested)} ({paymentPurposeLabels[purpose]})</p>
        )}
        <div>
          <Label htmlFor={`payment-amount-${matterId}`}>Amount to request (€)</Label>
          <Input id={`payment-amount-${matterId}`} inputMode="decimal" value={amountText} onChange={(e) => setAmountText(e.target.value)}
            aria-invalid={reading && !reading.ok ? true : undefined} aria-describedby={`payment-asks-${matterId}`} />
          <p id={`payment-asks-${matterId}`} className={reading && !reading.ok ? 'text-xs text-destructive' : 'text-xs text-muted-foreground'} data-testid="payment-asks">
            {reading === null ? (suggested != null && suggested > 0 ? '' : readFailure ? 'Type the amount to request.' : 'No figure is due from the matter’s tools: type the amount to request.')
              : reading.ok ? `This request asks for ${formatCents(reading.cents)}.` : reading.error}
          </p>
        </div>
        <Button size="sm" onClick={() => void request()} disabled={busy}>{busy ? 'Generating…' : 'Request payment'}</Button>
        {requests.length > 0 && (
          <ul className="space-y-1 text-sm" aria-label="Recent payment requests">
            {requests.slice(0, 3).map((r) => (
              <li key={r.id}>
                {paymentPurposeLabels[r.purpose as PaymentPurpose] ?? 'Payment'} — {formatCents(r.amount_cents)} · {statusLabels[r.status] ?? r.status}
              </li>
            ))}
          </ul>
        )}
      </CardContent>
    </Card>
  )
}

/** The hub's "Share & payments (optional)" section of a completion-type matter. */
export function ClientServicesPanel({ matterId, profileId, showConveyancing }: { matterId: string; profileId: string | null; showConveyancing: boolean }) {
  const [changed, setChanged] = useState(0)
  // Optional work: the section opens when asked, so the file's own steps come first.
  const [open, setOpen] = useState(false)
  const bodyId = `client-services-body-${matterId}`
  return (
    <section aria-labelledby={`client-services-${matterId}`} className="space-y-3 rounded-lg border p-4">
      <div>
        <h2 id={`client-services-${matterId}`} className="font-semibold">
          <button type="button" aria-expanded={open} aria-controls={bodyId} onClick={() => setOpen((o) => !o)}
            className="flex items-center gap-2 rounded-md text-left focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
            <ChevronRight aria-hidden="true" className={cn('size-4 shrink-0 transition-transform', open && 'rotate-90')} />
            Share &amp; payments (optional)
          </button>
        </h2>
        <FundsBadges matterId={matterId} caBalanceCents={changed} showConveyancing={showConveyancing} />
      </div>
      {open && (
        <div id={bodyId} className="grid gap-4 md:grid-cols-2">
          <div className="md:col-span-2"><ClientPackButton matterId={matterId} profileId={profileId} /></div>
          <ClientPortalCard matterId={matterId} profileId={profileId} />
          <PaymentRequestCard matterId={matterId} profileId={profileId} showConveyancing={showConveyancing} onChange={() => setChanged((n) => n + 1)} />
        </div>
      )}
    </section>
  )
}
