// The register's History tab: the shared snapshots (a label is optional)
// with the matter's audit trail beneath them.
import { AuditTrail, entryItemTitle, useAuditLog, VersionHistory, type VersionHistorySetup } from '../../components/tool/documents'
import { urApi, type UrAuditEntry } from './api'
import { statusLabel } from './model'
import { urKeys, useUr } from './UrContext'

// A change of status is told in the words the register shows it by.
const detailLabel = (key: string, value: string) => (key === 'status' ? statusLabel(value) : undefined)

const setup: VersionHistorySetup = { tabTestId: 'ur-history', testId: 'ur-version', description: 'Version snapshots and audit trail for this matter.', placeholder: 'Version label (optional)', defaultLabel: 'Snapshot',
  saveButton: 'Save snapshot', savedToast: 'Version saved', restoreFailed: 'Failed to restore version',
}

export default function HistoryTab() {
  const { matterId, detail, refreshDetail, saveWaitingEdit } = useUr()
  const audit = useAuditLog(urKeys.audit(matterId), () => urApi.listAuditLog(matterId))
  // An update or a delete holds no title: the entry is named by its undertaking's.
  const undertakingTitle = (a: UrAuditEntry) =>
    entryItemTitle(audit.data, a, (e) => e.undertaking_id, (id) => detail?.undertakings.find((u) => u.id === id)?.title)
  return (
    <VersionHistory matterId={matterId} versions={urApi} queryKey={[...urKeys.versions(matterId)]} onRestored={refreshDetail} saveWaitingEdit={saveWaitingEdit} setup={setup}>
      <AuditTrail entries={audit.data} failed={audit.error} testId="ur-audit" valueLabel={detailLabel} detail={(a) => (
        undertakingTitle(a) && <span className="block text-xs">Undertaking: {undertakingTitle(a)}</span>
      )} />
    </VersionHistory>
  )
}
