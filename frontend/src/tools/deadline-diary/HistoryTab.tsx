// The diary's History tab: the shared snapshots (a label is optional) with
// the matter's audit trail beneath them.
import { AuditTrail, entryItemTitle, useAuditLog, VersionHistory, type VersionHistorySetup } from '../../components/tool/documents'
import { ddApi, type DiaryAuditEntry } from './api'
import { ddKeys, useDd } from './DdContext'
import { statusLabel } from './model'

// A change of status is told in the words the diary shows it by.
const detailLabel = (key: string, value: string) => (key === 'status' ? statusLabel(value) : undefined)

const setup: VersionHistorySetup = { tabTestId: 'dd-history', testId: 'dd-version', description: "Version snapshots and audit trail for this matter's diary.", placeholder: 'e.g. Before tidy-up', defaultLabel: 'Snapshot',
  saveButton: 'Save snapshot', savedToast: 'Version saved', restoreFailed: 'Failed to restore version', failWording: 'reason',
}

export default function HistoryTab() {
  const { matterId, detail, refreshDetail, saveWaitingEdit } = useDd()
  const audit = useAuditLog(ddKeys.audit(matterId), () => ddApi.listAuditLog(matterId))
  const deadlineTitle = (a: DiaryAuditEntry) =>
    entryItemTitle(audit.data, a, (e) => e.deadline_id, (id) => detail?.deadlines.find((d) => d.id === id)?.title)
  return (
    <VersionHistory matterId={matterId} versions={ddApi} queryKey={[...ddKeys.versions(matterId)]} onRestored={refreshDetail} saveWaitingEdit={saveWaitingEdit} setup={setup}>
      <AuditTrail entries={audit.data} failed={audit.error} testId="dd-audit" valueLabel={detailLabel} detail={(a) => (
        deadlineTitle(a) && <span className="block text-xs">Deadline: {deadlineTitle(a)}</span>
      )} />
    </VersionHistory>
  )
}
