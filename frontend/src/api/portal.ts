// The client portal page's only channel: `POST /portal-api/<command>` with
// the portal link in the "X-Portal-Token" header, never the program's own
// access token. The page is opened by the client from the link the
// solicitor sends; the program serves it and checks the link on every call.
// A failure rejects with the back end's own text as a plain string.
import { command, type Command } from './command'
import type * as records from './generated/records'

export type PortalStage = records.PortalStage

export type PortalStatus = records.PortalStatus

export type PortalUploadType = 'id' | 'proof_of_address' | 'other'

export type EsignApplyResult = records.EsignApplyResult

export type EsignDocument = records.EsignDocument

// Declared like every command, so the wrapper contract holds their keys to
// the back end's; sent through the portal's own route below.
const commands = {
  status: command('portal_get_status', ['plainToken']),
  upload: command('portal_upload', ['input']),
  sign: command('esign_apply_signature', ['input']),
  document: command('esign_get_document', ['input']),
}

async function send<K extends string, T>(spec: Command<K>, args: { readonly [P in K]: unknown }, token: string): Promise<T> {
  const body: Record<string, unknown> = {}
  for (const key of spec.spec.keys) body[key] = (args as Record<string, unknown>)[key]
  let res: Response
  try {
    res = await fetch(`/portal-api/${spec.spec.name}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Portal-Token': token },
      body: JSON.stringify(body),
      credentials: 'omit',
    })
  } catch {
    throw 'The portal could not be reached. Check your connection and try again.'
  }
  const text = await res.text()
  let parsed: unknown = text
  try {
    parsed = JSON.parse(text)
  } catch {
    // not JSON: the text itself is the reason
  }
  if (!res.ok) throw typeof parsed === 'string' && parsed.trim() ? parsed : `The portal answered ${res.status}`
  return parsed as T
}

export function portalGetStatus(token: string): Promise<PortalStatus> {
  return send(commands.status, { plainToken: token }, token)
}

export function portalUpload(token: string, uploadType: PortalUploadType, filename: string, contentBase64: string): Promise<string> {
  return send(commands.upload, { input: { plain_token: token, upload_type: uploadType, filename, content_base64: contentBase64 } }, token)
}

export function esignApplySignature(token: string, pendingId: string, signerName: string, signaturePngBase64: string): Promise<EsignApplyResult> {
  return send(
    commands.sign,
    { input: { plain_token: token, pending_id: pendingId, signer_name: signerName, signature_png_base64: signaturePngBase64, signature_method: 'drawn' } },
    token,
  )
}

/** The document of an open signature request, for the client to read before signing. */
export function esignGetDocument(token: string, pendingId: string): Promise<EsignDocument> {
  return send(commands.document, { input: { plain_token: token, pending_id: pendingId } }, token)
}
