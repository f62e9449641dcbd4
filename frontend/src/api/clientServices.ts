// Client services on the matter hub: the client portal link, payment
// requests (an instruction letter and the receipt the client account now
// expects) and the client pack.
import { command } from './command'
import type * as records from './generated/records'

export type PortalTokenCreated = records.PortalTokenCreated

export type PortalMatterSummary = records.PortalMatterSummary

export type PaymentPurpose = 'search_money' | 'completion_funds' | 'custom'

export type PaymentRequest = records.PaymentRequest

export type PaymentRequestCreated = records.PaymentRequestCreated

export type PaymentBalanceSummary = records.PaymentBalanceSummary

export type ClientPackBuildResult = records.ClientPackBuildResult

export type ClientPackMeta = records.ClientPackMeta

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
