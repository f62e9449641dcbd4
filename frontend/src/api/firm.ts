// Firm-wide records: the firm and its members, access tokens, the first-run
// flag, the firm compliance register and the conveyancing pipeline.
import { bridgeCore } from './bridge'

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

export interface FirmComplianceItem {
  id: string
  title: string
  category: string
  due_date: string | null
  status: 'open' | 'done' | 'waived' | string
  notes: string
  owner_profile_id: string | null
  created_at: string
  updated_at: string
}

export interface FirmComplianceInput {
  id?: string
  title: string
  category: string
  due_date?: string | null
  status?: string
  notes?: string
  owner_profile_id?: string | null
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

export function getFirmOverview(): Promise<FirmOverview> {
  return bridgeCore.invoke<FirmOverview>('get_firm_overview')
}

export function listAuthTokens(): Promise<AuthToken[]> {
  return bridgeCore.invoke<AuthToken[]>('list_auth_tokens')
}

export function createAuthToken(label: string, scopes?: string): Promise<CreatedAuthToken> {
  return bridgeCore.invoke<CreatedAuthToken>('create_auth_token', { input: scopes === undefined ? { label } : { label, scopes } })
}

export function revokeAuthToken(tokenId: string): Promise<void> {
  return bridgeCore.invoke<void>('revoke_auth_token', { tokenId })
}

export function getOnboardingStatus(): Promise<OnboardingStatus> {
  return bridgeCore.invoke<OnboardingStatus>('get_onboarding_status')
}

export function completeOnboarding(): Promise<OnboardingStatus> {
  return bridgeCore.invoke<OnboardingStatus>('complete_onboarding')
}

export function firmComplianceList(): Promise<FirmComplianceItem[]> {
  return bridgeCore.invoke<FirmComplianceItem[]>('firm_compliance_list')
}

export function firmComplianceUpsert(input: FirmComplianceInput): Promise<FirmComplianceItem> {
  return bridgeCore.invoke<FirmComplianceItem>('firm_compliance_upsert', { input })
}

export function firmComplianceDelete(id: string): Promise<void> {
  return bridgeCore.invoke<void>('firm_compliance_delete', { id })
}

export function pipelineGetConveyancing(): Promise<ConveyancingPipeline> {
  return bridgeCore.invoke<ConveyancingPipeline>('pipeline_get_conveyancing')
}
