// The register's History tab: the shared snapshots (a label is optional)
// with the matter's audit trail beneath them.
import { AuditTrail, useAuditLog, VersionHistory, type VersionHistorySetup } from '../../components/tool/documents'
import { urApi } from './api'
import { statusLabel } from './model'
import { urKeys, useUr } from './UrContext'

// A change of status is told in the words the register shows it by.
const detailLabel = (key: string, value: string) => (key === 'status' ? statusLabel(value) : undefined)

const setup: VersionHistorySetup = { tabTestId: 'ur-history', testId: 'ur-version', description: 'Version snapshots and audit trail for this matter.', placeholder: 'Version label (optional)', defaultLabel: 'Snapshot',
  saveButton: 'Save snapshot', savedToast: 'Version saved', restoreFailed: 'Failed to restore version',
}

export default function HistoryTab() {
  const { matterId, refreshDetail, saveWaitingEdit } = useUr()
  const audit = useAuditLog(urKeys.audit(matterId), () => urApi.listAuditLog(matterId))
  return (
    <VersionHistory matterId={matterId} versions={urApi} queryKey={[...urKeys.versions(matterId)]} onRestored={() => refreshDetail()} saveWaitingEdit={saveWaitingEdit} setup={setup}>
      <AuditTrail entries={audit.data} failed={audit.error} testId="ur-audit" valueLabel={detailLabel} />
    </VersionHistory>
  )
}
