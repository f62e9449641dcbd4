// Firm-wide records: the firm and its members, access tokens, the first-run
// flag and the conveyancing pipeline.
import { command, noArgs } from './command'

export type FirmRole = 'master' | 'solicitor' | 'paralegal' | 'readonly'

export interface FirmMember {
  id: string
  firm_id: string
  profile_id: string
  role: FirmRole | string
  profile_display_name: string | null
  [key: string]: unknown
}

export interface FirmOverview {
  firm: { id: string; name: string; slug: string; [key: string]: unknown }
  members: FirmMember[]
}

export interface AuthToken {
  id: string
  label: string
  token_prefix: string
  scopes: string
  created_at: string
  last_used_at: string | null
  revoked_at: string | null
}

export interface CreatedAuthToken {
  token: AuthToken
  plain_token: string
}

export interface OnboardingStatus {
  complete: boolean
}

export interface PipelineMatter {
  id: string
  reference: string | null
  title: string
  client_name: string | null
  stage: string
  completion_date: string | null
  profile_display_name: string | null
}

export interface PipelineColumn {
  key: string
  label: string
  matters: PipelineMatter[]
}

export interface ConveyancingPipeline {
  columns: PipelineColumn[]
  total_count: number
}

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
