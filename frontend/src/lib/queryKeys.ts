// The keys of the server state the shell caches. Everything read about one
// matter sits under ['matter', id], so one invalidation after a change to the
// matter refreshes the record, its hub, its files and the facts tools show.
import type { MatterListQuery } from '../api/matters'

export const queryKeys = {
  settings: ['settings'] as const,
  branding: ['branding'] as const,
  profiles: ['profiles'] as const,
  allMatterLists: ['matters'] as const,
  matters: (query: MatterListQuery | null) => ['matters', query] as const,
  matter: (id: string) => ['matter', id] as const,
  matterRecord: (id: string) => ['matter', id, 'record'] as const,
  matterHub: (id: string) => ['matter', id, 'hub'] as const,
  matterFiles: (id: string) => ['matter', id, 'files'] as const,
  matterFileVersions: (id: string, fileId: string) => ['matter', id, 'file-versions', fileId] as const,
  matterContextFields: (id: string) => ['matter', id, 'context-fields'] as const,
  portalSummary: (id: string) => ['matter', id, 'portal-summary'] as const,
  clientPackMeta: (id: string) => ['matter', id, 'client-pack'] as const,
  availableFields: (matterId: string | null) => ['available-fields', matterId] as const,
  clientSearch: (text: string) => ['client-search', text] as const,
  firmTemplates: ['firm-templates'] as const,
  firmTemplate: (id: string) => ['firm-templates', id] as const,
  firmTemplatePreview: (templateId: string, matterId: string, stamps: readonly string[]) => ['firm-template-preview', templateId, matterId, ...stamps] as const,
  firmOverview: ['firm-overview'] as const,
  authTokens: ['auth-tokens'] as const,
  onboarding: ['onboarding-status'] as const,
  pipeline: ['conveyancing-pipeline'] as const,
  showcaseStatus: ['showcase-status'] as const,
  dataSafetyStatus: (folder: string | null | undefined, enabled: boolean | undefined) => ['data-safety-status', folder ?? null, enabled ?? null] as const,
  allDataSafetyStatus: ['data-safety-status'] as const,
  dataSafetyVault: ['data-safety-vault'] as const,
  // With the vault off a backup goes under the export folder, so that folder is in the key too.
  backupDefaultDir: (folder: string | null | undefined, enabled: boolean | undefined, exportFolder: string | null | undefined) =>
    ['backup-default-dir', folder ?? null, enabled ?? null, exportFolder ?? null] as const,
  cloudSyncFolder: ['cloud-sync-folder'] as const,
  syncState: (enabled: boolean) => ['sync-state', enabled] as const,
  /** The companion's sync status, read again when the stored sync folder changes. */
  syncStateOfFolder: (enabled: boolean, folder: string | null) => ['sync-state', enabled, folder] as const,
  graphStatus: (enabled: boolean) => ['graph-status', enabled] as const,
  defaultExportsPath: (folder: string | null | undefined) => ['default-exports-path', folder ?? null] as const,
  libreOffice: ['libreoffice-status'] as const,
  updates: ['check-for-updates'] as const,
}
