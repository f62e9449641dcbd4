// The diary's History tab: the shared snapshots (a label is optional) with
// the matter's audit trail beneath them.
import { AuditTrail, useAuditLog, VersionHistory, type VersionHistorySetup } from '../../components/tool/documents'
import { ddApi, type DiaryAuditEntry } from './api'
import { ddKeys, useDd } from './DdContext'
import { statusLabel } from './model'

// A change of status is told in the words the diary shows it by.
const detailLabel = (key: string, value: string) => (key === 'status' ? statusLabel(value) : undefined)

const setup: VersionHistorySetup = { tabTestId: 'dd-history', testId: 'dd-version', description: "Version snapshots and audit trail for this matter's diary.", placeholder: 'e.g. Before tidy-up', defaultLabel: 'Snapshot',
  saveButton: 'Save snapshot', savedToast: 'Version saved', restoreFailed: 'Failed to restore version', failWording: 'reason',
}

// The title a deadline was created with, as its trail holds it: all that
// names a deadline once it is deleted (its later entries carry no title).
function createdTitle(entries: readonly DiaryAuditEntry[] | undefined, id: string): string | undefined {
  const made = entries?.find((a) => a.deadline_id === id && a.action === 'create')
  if (!made?.details_json) return undefined
  try {
    const title: unknown = JSON.parse(made.details_json)?.title
    return typeof title === 'string' && title.trim() ? title.trim() : undefined
  } catch {
    return undefined
  }
}

export default function HistoryTab() {
  const { matterId, detail, refreshDetail, saveWaitingEdit } = useDd()
  const audit = useAuditLog(ddKeys.audit(matterId), () => ddApi.listAuditLog(matterId))
  // A create entry already shows the title it was made with.
  const deadlineTitle = (a: DiaryAuditEntry) => a.deadline_id
    ? detail?.deadlines.find((d) => d.id === a.deadline_id)?.title ?? (a.action === 'create' ? undefined : createdTitle(audit.data, a.deadline_id))
    : undefined
  return (
    <VersionHistory matterId={matterId} versions={ddApi} queryKey={[...ddKeys.versions(matterId)]} onRestored={() => refreshDetail()} saveWaitingEdit={saveWaitingEdit} setup={setup}>
      <AuditTrail entries={audit.data} failed={audit.error} testId="dd-audit" valueLabel={detailLabel} detail={(a) => (
        deadlineTitle(a) && <span className="block text-xs">Deadline: {deadlineTitle(a)}</span>
      )} />
    </VersionHistory>
  )
}
