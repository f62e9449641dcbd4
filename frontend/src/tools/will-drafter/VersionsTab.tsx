// Labelled snapshots of the will draft: saved as it stands on screen, listed
// newest first, and restored as the matter's draft.
import { useQueryClient } from '@tanstack/react-query'
import { VersionHistory, type VersionCommands, type VersionHistorySetup } from '../../components/tool/documents'
import { wdApi, type WillDraftDetail } from './api'
import { completeDraft } from './model'
import { useWd, wdKeys } from './WdContext'

const setup: VersionHistorySetup = {
  tabTestId: 'wd-versions',
  testId: 'wd-version',
  description: 'Save and restore labelled versions of this will draft',
  placeholder: 'e.g. After first instructions meeting',
}

export default function VersionsTab() {
  const { matterId, detail, actor, refreshDetail } = useWd()
  const queryClient = useQueryClient()
  if (!detail) return null
  // The draft as it stands on screen is what a version keeps.
  const versions: VersionCommands<WillDraftDetail> = {
    listVersions: (id) => wdApi.listDraftVersions(id),
    saveVersion: (id, label) => wdApi.saveDraftVersion(id, label, detail, actor),
    restoreVersion: (versionId) => wdApi.restoreDraftVersion(versionId),
  }
  return (
    <VersionHistory<WillDraftDetail>
      matterId={matterId}
      versions={versions}
      queryKey={[...wdKeys.versions(matterId)]}
      onRestored={(restored) => {
        queryClient.setQueryData(wdKeys.detail(matterId), completeDraft(restored))
        void refreshDetail()
      }}
      setup={setup}
    />
  )
}
