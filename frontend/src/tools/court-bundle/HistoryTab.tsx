// The bundle's History tab: labelled snapshots of the stored workspace, any
// of them restored.
import { VersionHistory, type VersionHistorySetup } from '../../components/tool/documents'
import { courtBundleApi, type BundleWorkspaceDetail } from './api'
import { bundleKeys, useBundle } from './BundleContext'

const setup: VersionHistorySetup = { title: 'Version history', tabTestId: 'cb-history', testId: 'cb-version', description: 'Save snapshots before hearings and restore previous bundle states.', placeholder: 'e.g. Before hearing bundle', failWording: 'fixed-own' }

export default function HistoryTab() {
  const { matterId, refreshDetail, saveWaitingEdit } = useBundle()
  // The restore answers the workspace it made, and that is what the screen
  // shows: the read that follows only brings it up to date.
  return <VersionHistory<BundleWorkspaceDetail> matterId={matterId} versions={courtBundleApi} queryKey={[...bundleKeys.versions(matterId)]} onRestored={refreshDetail} saveWaitingEdit={saveWaitingEdit} setup={setup} />
}
