// Labelled snapshots of the will draft: saved as it stands on screen, listed
// newest first, and restored as the matter's draft.
import { useQueryClient } from '@tanstack/react-query'
import VersionHistory from '../../components/tool/VersionHistory'
import { wdApi, type WillDraftDetail } from './api'
import { completeDraft } from './model'
import { useWd, wdKeys } from './WdContext'

export default function VersionsTab() {
  const { matterId, detail, actor, refreshDetail } = useWd()
  const queryClient = useQueryClient()
  if (!detail) return null
  return (
    <div data-testid="wd-versions">
      <VersionHistory<WillDraftDetail>
        queryKey={[...wdKeys.versions(matterId)]}
        list={() => wdApi.listDraftVersions(matterId)}
        save={(label) => wdApi.saveDraftVersion(matterId, label, detail, actor)}
        restore={(id) => wdApi.restoreDraftVersion(id)}
        onRestored={(restored) => {
          queryClient.setQueryData(wdKeys.detail(matterId), completeDraft(restored))
          void refreshDetail()
        }}
        description="Save and restore labelled versions of this will draft"
        placeholder="e.g. After first instructions meeting"
        testId="wd-version"
      />
    </div>
  )
}
