// Client services on the matter hub: the client portal link, payment
// requests (an instruction letter and the receipt the client account now
// expects) and the client pack.
import { command } from './command'

export interface PortalTokenCreated {
  token_id: string
  plain_token: string
  expires_at: string
  portal_path: string
}

export interface PortalMatterSummary {
  token_id: string
  expires_at: string
  revoked: boolean
  uploads_count: number
  pending_signatures: number
  created_at: string
}

export type PaymentPurpose = 'search_money' | 'completion_funds' | 'custom'

export interface PaymentRequest {
  id: string
  matter_id: string
  purpose: string
  amount_cents: number
  description: string
  payment_reference: string
  pdf_path: string | null
  ca_transaction_id: string | null
  status: string
  created_at: string
}

export interface PaymentRequestCreated {
  request: PaymentRequest
  pdf_path: string
}

export interface PaymentBalanceSummary {
  matter_id: string
  cs_balance_due_cents: number | null
  ca_balance_cents: number
  ca_cleared_credits_cents: number
  search_money_due_cents: number
  outstanding_completion_cents: number | null
  payment_requests_pending_cents: number
}

export interface ClientPackBuildResult {
  zip_path: string
  items_included: string[]
  built_at: string
}

export interface ClientPackMeta {
  last_zip_path: string
  built_at: string
  items_included: string[]
}

const commands = {
  createToken: command('portal_create_token', ['input']),
  revokeToken: command('portal_revoke_token', ['tokenId']),
  summary: command('portal_get_matter_summary', ['matterId']),
  createPayment: command('payment_request_create', ['input']),
  listPayments: command('payment_request_list', ['matterId']),
  balance: command('payment_request_balance_summary', ['matterId']),
  buildPack: command('client_pack_build', ['input']),
  packMeta: command('client_pack_get_meta', ['matterId']),
}

export function portalCreateToken(matterId: string, profileId: string | null): Promise<PortalTokenCreated> {
  return commands.createToken({ input: { matter_id: matterId, profile_id: profileId } })
}

export function portalRevokeToken(tokenId: string): Promise<null> {
  return commands.revokeToken({ tokenId })
}

export function portalGetMatterSummary(matterId: string): Promise<PortalMatterSummary | null> {
  return commands.summary({ matterId })
}

/** With no amount the request asks for what the matter's tools say is due. */
export function paymentRequestCreate(matterId: string, purpose: PaymentPurpose, profileId: string | null, amountCents: number | null = null): Promise<PaymentRequestCreated> {
  return commands.createPayment({ input: { matter_id: matterId, purpose, profile_id: profileId, amount_cents: amountCents } })
}

export function paymentRequestList(matterId: string): Promise<PaymentRequest[]> {
  return commands.listPayments({ matterId })
}

export function paymentRequestBalanceSummary(matterId: string): Promise<PaymentBalanceSummary> {
  return commands.balance({ matterId })
}

export function clientPackBuild(matterId: string, profileId: string | null): Promise<ClientPackBuildResult> {
  return commands.buildPack({ input: { matter_id: matterId, profile_id: profileId } })
}

export function clientPackGetMeta(matterId: string): Promise<ClientPackMeta | null> {
  return commands.packMeta({ matterId })
}
