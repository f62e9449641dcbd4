// The client portal: the pages a client opens from the link the solicitor
// sent, with no account. The status page, the upload page and the signing
// page talk to the program only through the portal's own calls
// (api/portal.ts), with the link's token; every refusal shows the back
// end's own words. The token is kept nowhere but the address.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent, type ReactNode } from 'react'
import { AlertCircle, AlertTriangle, CheckCircle2, FileText, PenLine, Upload } from 'lucide-react'
import { Link, useParams } from 'react-router-dom'
import { toast } from 'sonner'
import { esignApplySignature, esignGetDocument, portalGetStatus, portalUpload, type PortalStatus, type PortalUploadType } from '../../api/portal'
import { LegalDisclaimer } from '../../components/common'
import { Badge, Skeleton } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader } from '../../components/ui/card'
import { Input, Label, Select } from '../../components/ui/input'
import { cn } from '../../lib/cn'
import { dateIE } from '../../lib/dates'
import { errorText } from '../../lib/errorText'
import { failToast } from '../../lib/failToast'
import { saveBlob } from '../../lib/saveBlob'
import { base64ToBlob, fileToBase64 } from './fileToBase64'
import { blankAsNull } from '../../lib/blankAsNull'

export const portalStageStyles: Record<string, string> = {
  green: 'border-green-300 bg-green-100 text-green-900',
  amber: 'border-amber-300 bg-amber-100 text-amber-900',
  red: 'border-red-300 bg-red-100 text-red-900',
  pending: 'bg-muted text-muted-foreground',
}

const stageStatusLabels: Record<string, string> = { green: 'Done', amber: 'Under way', red: 'Needs attention', pending: 'Not started' }

export const SIGN_INCOMPLETE = 'Enter your name and confirm intent to sign'

/** A signing request's name as the client reads it: a request may be queued
 * with an empty label, and is then "document", as the signing page calls it. */
function documentName(label: string): { named: boolean; name: string } {
  return label.trim() ? { named: true, name: label } : { named: false, name: 'document' }
}

/** Where the portal's pages sit: "" on the page the program serves, "/portal/<token>" inside the app. */
export interface PortalPlace {
  token: string
  base: string
}

/**
 * The link's status as the portal's pages share it (one provider per link):
 * undefined until it is first read, null when the link is refused (with the
 * back end's words). The status page reads it afresh each time it is shown;
 * the other pages read it only when nothing is held yet, and again after the
 * client sent or signed something.
 */
interface PortalView {
  status: PortalStatus | null | undefined
  failure: string | null
  load: () => void
}

const PortalStatusContext = createContext<PortalView>({ status: undefined, failure: null, load: () => {} })

export function PortalStatusProvider({ token, children }: { token: string; children: ReactNode }) {
  const [status, setStatus] = useState<PortalStatus | null | undefined>(undefined)
  const [failure, setFailure] = useState<string | null>(null)
  const latest = useRef(0)
  const load = useCallback(() => {
    // Only the newest read's answer is taken: an older one may arrive last.
    const n = ++latest.current
    portalGetStatus(token).then(
      (s) => {
        if (n !== latest.current) return
        setStatus(s ?? null)
        setFailure(null)
      },
      (err) => {
        if (n !== latest.current) return
        setFailure(errorText(err, 'Invalid link'))
        setStatus(null)
      },
    )
  }, [token])
  const value = useMemo(() => ({ status, failure, load }), [status, failure, load])
  return <PortalStatusContext.Provider value={value}>{children}</PortalStatusContext.Provider>
}

function usePortalStatus(fresh: boolean): PortalView {
  const view = useContext(PortalStatusContext)
  const { load, status } = view
  const held = status !== undefined
  useEffect(() => {
    if (fresh || !held) load()
  }, [load]) // eslint-disable-line react-hooks/exhaustive-deps
  return view
}

/** The portal's own bare frame: its header, the short disclaimer and one narrow centred column. */
export function PortalLayout({ children }: { children: ReactNode }) {
  return (
    <div className="min-h-screen bg-muted/30">
      <header className="border-b bg-background" data-testid="portal-header">
        <div className="mx-auto max-w-lg px-4 py-4">
          <p className="text-lg font-semibold">Client portal</p>
          <p className="text-sm text-muted-foreground">Secure case update — Tollbrae</p>
        </div>
      </header>
      <LegalDisclaimer variant="compact" className="border-b" />
      <main className="mx-auto max-w-lg space-y-4 px-4 py-4 pb-10" data-testid="portal-column">{children}</main>
    </div>
  )
}

function here(place: PortalPlace, path: string): string {
  return `${place.base}${path}` || '/'
}

export function PortalStatusPage({ place }: { place: PortalPlace }) {
  const { status, failure } = usePortalStatus(true)
  if (status === undefined) return <Skeleton className="h-64 w-full" aria-label="Loading your case" />
  if (!status) {
    return (
      <Card>
        <CardContent className="pt-6">
          <p role="alert" className="flex items-center justify-center gap-2 text-center text-destructive">
            <AlertCircle aria-hidden="true" className="size-4" />
            {failure ?? 'Link unavailable'}
          </p>
        </CardContent>
      </Card>
    )
  }
  const unsigned = status.esign_documents.filter((d) => !d.signed)
  const anySigned = status.esign_documents.some((d) => d.signed)
  const m = status.matter
  return (
    <>
      <Card>
        <CardHeader>
          <h1 className="text-xl font-semibold leading-none tracking-tight">{m.client_first_name ? `Hello ${m.client_first_name}` : 'Hello'}</h1>
          <CardDescription className="whitespace-pre-line">
            {blankAsNull(m.reference) ? `Ref ${m.reference} · ` : ''}
            {m.property_address ?? 'Your property purchase'}
          </CardDescription>
        </CardHeader>
        <CardContent className="space-y-4">
          <section aria-labelledby="portal-progress">
            <h2 id="portal-progress" className="mb-2 font-semibold">Progress</h2>
            <ul className="space-y-1">
              {/* Two stages may share a label: the row's place keeps each its own. */}
              {status.stages.slice(0, 6).map((s, i) => (
                <li key={`${i}:${s.label}`} className="flex items-center justify-between gap-3 text-sm">
                  <span>{s.label}</span>
                  <Badge variant="outline" className={cn(portalStageStyles[s.status])}>{stageStatusLabels[s.status] ?? s.status}</Badge>
                </li>
              ))}
            </ul>
          </section>
          {status.outstanding.length > 0 && (
            <section aria-labelledby="portal-needed">
              <h2 id="portal-needed" className="mb-2 font-semibold">We need from you</h2>
              <ul className="space-y-1 text-sm">
                {status.outstanding.map((o, i) => (
                  <li key={`${i}:${o.label}`} className="flex items-center gap-2"><AlertTriangle aria-hidden="true" className="size-4 text-amber-700" />{o.label}</li>
                ))}
              </ul>
            </section>
          )}
          <div className="flex flex-wrap gap-2">
            <Link className={outlineLinkClass} to={here(place, '/upload')}><Upload aria-hidden="true" />Upload ID</Link>
            {unsigned.map((d) => (
              <Link key={d.id} className={outlineLinkClass} to={here(place, `/sign/${d.id}`)}><PenLine aria-hidden="true" />Sign {documentName(d.document_label).name}</Link>
            ))}
          </div>
          {anySigned && (
            <p className="flex items-center gap-2 text-xs text-muted-foreground">
              <CheckCircle2 aria-hidden="true" className="size-4 text-green-700" />
              Some documents signed — your solicitor has been notified.
            </p>
          )}
        </CardContent>
      </Card>
      <p className="text-center text-xs text-muted-foreground">Link expires {dateIE(status.expires_at)}</p>
    </>
  )
}

export function PortalUploadPage({ place }: { place: PortalPlace }) {
  const { load } = usePortalStatus(false)
  const [type, setType] = useState<PortalUploadType>('id')
  const [busy, setBusy] = useState(false)
  async function send(file: File | undefined) {
    if (!file || !place.token) return
    setBusy(true)
    try {
      const content = await fileToBase64(file)
      await portalUpload(place.token, type, file.name, content)
      toast.success('Upload received — thank you')
      load()
    } catch (err) {
      failToast('Upload failed', err)
    } finally {
      setBusy(false)
    }
  }
  return (
    <Card>
      <CardHeader><h1 className="text-xl font-semibold leading-none tracking-tight">Upload document</h1></CardHeader>
      <CardContent className="space-y-4">
        <div>
          <Label htmlFor="portal-upload-type">Document type</Label>
          <Select id="portal-upload-type" value={type} onChange={(e) => setType(e.target.value as PortalUploadType)}>
            <option value="id">Photo ID</option>
            <option value="proof_of_address">Proof of address</option>
            <option value="other">Other</option>
          </Select>
        </div>
        <div>
          <Label htmlFor="portal-upload-file">File</Label>
          <Input id="portal-upload-file" type="file" accept="application/pdf,image/jpeg,image/png,.pdf,.jpg,.jpeg,.png" aria-describedby="portal-upload-kinds" disabled={busy} onChange={(e) => void send(e.target.files?.[0])} />
          <p id="portal-upload-kinds" className="mt-1 text-xs text-muted-foreground">A PDF, JPEG or PNG file of up to 10 MB</p>
        </div>
        <Link className={outlineLinkClass} to={here(place, '')}>Back to status</Link>
      </CardContent>
    </Card>
  )
}

export function PortalSignPage({ place, docId }: { place: PortalPlace; docId: string | undefined }) {
  const { status, load } = usePortalStatus(false)
  const [name, setName] = useState('')
  const [agree, setAgree] = useState(false)
  const [drawn, setDrawn] = useState(false)
  const [signing, setSigning] = useState(false)
  const [signedHere, setSignedHere] = useState(false)
  const [opening, setOpening] = useState(false)
  const doc = status?.esign_documents.find((d) => d.id === docId)
  const docName = doc ? documentName(doc.document_label) : undefined
  const done = signedHere || doc?.signed === true
  const canvas = useRef<HTMLCanvasElement>(null)
  const stroke = useRef<{ x: number; y: number } | null>(null)

  function point(e: ReactPointerEvent<HTMLCanvasElement>) {
    const c = e.currentTarget
    const r = c.getBoundingClientRect()
    return { x: ((e.clientX - r.left) * c.width) / r.width, y: ((e.clientY - r.top) * c.height) / r.height }
  }
  function down(e: ReactPointerEvent<HTMLCanvasElement>) {
    stroke.current = point(e)
  }
  function move(e: ReactPointerEvent<HTMLCanvasElement>) {
    const from = stroke.current
    const ctx = canvas.current?.getContext('2d')
    if (!from || !ctx) return
    const to = point(e)
    ctx.strokeStyle = '#111'
    ctx.lineWidth = 2
    ctx.lineCap = 'round'
    ctx.beginPath()
    ctx.moveTo(from.x, from.y)
    ctx.lineTo(to.x, to.y)
    ctx.stroke()
    stroke.current = to
    setDrawn(true)
  }
  function end() {
    stroke.current = null
  }
  function clear() {
    const c = canvas.current
    c?.getContext('2d')?.clearRect(0, 0, c.width, c.height)
    setDrawn(false)
  }
  // The document the client is asked to sign, fetched through the portal's
  // own call with the link, and handed to the browser to open or keep.
  async function openDocument() {
    if (!place.token || !docId) return
    setOpening(true)
    try {
      const d = await esignGetDocument(place.token, docId)
      saveBlob(base64ToBlob(d.content_base64, d.mime_type), d.file_name)
    } catch (err) {
      failToast('The document could not be opened', err)
    } finally {
      setOpening(false)
    }
  }
  async function sign() {
    // An untouched surface is no signature: it counts as missing, like the name.
    if (!place.token || !docId || !name.trim() || !agree || !drawn || !canvas.current) {
      toast.error(SIGN_INCOMPLETE)
      return
    }
    const url = canvas.current.toDataURL('image/png')
    const png = url.slice(url.indexOf(',') + 1)
    setSigning(true)
    try {
      await esignApplySignature(place.token, docId, name.trim(), png)
      toast.success('Document signed — thank you')
      // Signed once is done: nothing typed or drawn is left to send again.
      clear()
      setName('')
      setAgree(false)
      setSignedHere(true)
      load()
    } catch (err) {
      failToast('Signing failed', err)
    } finally {
      setSigning(false)
    }
  }
  const title = (
    <CardHeader>
      <h1 className="text-xl font-semibold leading-none tracking-tight">Sign document</h1>
      {docName?.named && <CardDescription data-testid="sign-document-title">Document: {docName.name}</CardDescription>}
    </CardHeader>
  )
  if (done) {
    return (
      <Card>
        {title}
        <CardContent className="space-y-4">
          <p role="status" className="flex items-center gap-2 text-sm">
            <CheckCircle2 aria-hidden="true" className="size-4 text-green-700" />
            {docName ? `The ${docName.name} is signed — thank you. Your solicitor has been notified.` : 'Document signed — thank you. Your solicitor has been notified.'}
          </p>
          <Link className={outlineLinkClass} to={here(place, '')}>Back to status</Link>
        </CardContent>
      </Card>
    )
  }
  return (
    <Card>
      {title}
      <CardContent className="space-y-4">
        {docName && (
          <section aria-labelledby="sign-read" className="space-y-2 rounded-md border p-3" data-testid="sign-read">
            <h2 id="sign-read" className="font-semibold">Read the document before you sign</h2>
            <p className="text-sm text-muted-foreground">Download the {docName.name} and read it through. Sign below only once you have.</p>
            <Button variant="outline" disabled={opening} onClick={() => void openDocument()}>
              <FileText aria-hidden="true" />{opening ? 'Opening…' : `Download ${docName.name}`}
            </Button>
          </section>
        )}
        <div>
          <Label htmlFor="signer">Your full name</Label>
          <Input id="signer" placeholder="As shown on ID" value={name} onChange={(e) => setName(e.target.value)} autoComplete="name" />
        </div>
        <div className="flex items-start gap-2">
          <input id="agree" type="checkbox" className="mt-1" checked={agree} onChange={(e) => setAgree(e.target.checked)} />
          <Label htmlFor="agree" className="font-normal">I intend to sign this document electronically and understand this is a simple electronic signature.</Label>
        </div>
        <div>
          <p id="signature-label" className="mb-1 text-sm font-medium">Draw your signature</p>
          <canvas
            ref={canvas}
            width={400}
            height={120}
            role="img"
            aria-labelledby="signature-label"
            data-testid="signature-surface"
            className="w-full touch-none rounded-md border bg-white"
            onPointerDown={down}
            onPointerMove={move}
            onPointerUp={end}
            onPointerLeave={end}
          />
          <Button variant="ghost" size="sm" onClick={clear}>Clear</Button>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button onClick={() => void sign()} disabled={signing}>{signing ? 'Signing…' : 'Sign document'}</Button>
          <Link className={outlineLinkClass} to={here(place, '')}>Back</Link>
        </div>
      </CardContent>
    </Card>
  )
}

/** The portal inside the app's own routes ("/portal/:token", "…/upload", "…/sign/:docId"). */
export function PortalRoute({ page }: { page: 'status' | 'upload' | 'sign' }) {
  const { token = '', docId } = useParams()
  const place = { token, base: `/portal/${token}` }
  return (
    <PortalStatusProvider token={token} key={token}>
      <PortalLayout>
        {page === 'status' && <PortalStatusPage place={place} />}
        {page === 'upload' && <PortalUploadPage place={place} />}
        {page === 'sign' && <PortalSignPage place={place} docId={docId} key={docId} />}
      </PortalLayout>
    </PortalStatusProvider>
  )
}
