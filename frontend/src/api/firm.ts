// Firm-wide records: the firm and its members, access tokens, the first-run
// flag and the conveyancing pipeline.
import { command, noArgs } from './command'
import type * as records from './generated/records'

export type FirmRole = records.FirmRole

export type FirmMember = records.FirmMember

export type FirmOverview = records.FirmOverview

export type AuthToken = records.AuthToken

export type CreatedAuthToken = records.CreateAuthTokenResult

export type OnboardingStatus = records.OnboardingStatus

export type PipelineCard = records.PipelineCard

export type PipelineColumn = records.PipelineColumn

export type ConveyancingPipeline = records.ConveyancingPipeline

const commands = {
  firmOverview: command('get_firm_overview'),
  listAuthTokens: command('list_auth_tokens'),
  createAuthToken: command('create_auth_token', ['input']),
  revokeAuthToken: command('revoke_auth_token', ['tokenId']),
  onboardingStatus: command('get_onboarding_status'),
  completeOnboarding: command('complete_onboarding'),
  conveyancingPipeline: command('pipeline_get_conveyancing'),
}

export function getFirmOverview(): Promise<FirmOverview> {
  return commands.firmOverview(noArgs)
}

export function listAuthTokens(): Promise<AuthToken[]> {
  return commands.listAuthTokens(noArgs)
}

export function createAuthToken(label: string, scopes?: string): Promise<CreatedAuthToken> {
  return commands.createAuthToken({ input: scopes === undefined ? { label } : { label, scopes } })
}

export function revokeAuthToken(tokenId: string): Promise<void> {
  return commands.revokeAuthToken({ tokenId })
}

export function getOnboardingStatus(): Promise<OnboardingStatus> {
  return commands.onboardingStatus(noArgs)
}

export function completeOnboarding(): Promise<OnboardingStatus> {
  return commands.completeOnboarding(noArgs)
}

export function pipelineGetConveyancing(): Promise<ConveyancingPipeline> {
  return commands.conveyancingPipeline(noArgs)
}
