// Labelled snapshots of the will draft: saved as it stands on screen, listed
// newest first, and restored as the matter's draft.
import { VersionHistory, type VersionCommands, type VersionHistorySetup } from '../tool/documents'
import { type WillDraftDetail } from './records'
import { completeDraft } from './model'
import { useDraftKeys, useDraftTool, useWd } from './DraftContext'

const setup: VersionHistorySetup = {
  tabTestId: 'wd-versions',
  testId: 'wd-version',
  description: 'Save and restore labelled versions of this will draft',
  placeholder: 'e.g. After first instructions meeting',
  // Both drafting tools show a failed save or restore as the back end's reason.
  failWording: 'reason',
}

export default function VersionsTab() {
  const { matterId, detail, actor, refreshDetail, saveWaitingEdit } = useWd()
  const tool = useDraftTool()
  const wdKeys = useDraftKeys()
  if (!detail) return null
  // The draft as it stands on screen is what a version keeps.
  const versions: VersionCommands<WillDraftDetail> = {
    listVersions: (id) => tool.api.listDraftVersions(id),
    saveVersion: (id, label) => tool.api.saveDraftVersion(id, label, detail, actor),
    restoreVersion: (versionId) => tool.api.restoreDraftVersion(versionId),
  }
  return (
    <VersionHistory<WillDraftDetail>
      matterId={matterId}
      versions={versions}
      queryKey={[...wdKeys.versions(matterId)]}
      onRestored={(restored) => refreshDetail(completeDraft(restored))}
      saveWaitingEdit={saveWaitingEdit}
      setup={setup}
    />
  )
}
