// A matter's contract for sale: the overview, the form, the special
// conditions, the searches checklist, the preview, the comparison and the
// exports. The contract is edited in place and saved 2.5 s after the last
// change (and at once when the page is left); each save's answer goes into
// the query cache.
import { blankAsNull } from '../../lib/blankAsNull'
import { useCallback, useEffect } from 'react'
import { useQueryClient } from '@tanstack/react-query'
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { ToolTab } from '../../components/tool/toolPage'
import { useStoredDocument } from '../../components/tool/useToolDocument'
import { errorText } from '../../lib/errorText'
import { readMatterAgainIfRenamed } from '../../lib/matterQueries'
import { useSettingsReadFailureToast } from '../../providers/SettingsProvider'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import * as cfs from './api'
import type { CfsMatterResponse } from './api'
import ConditionsTab from './ConditionsTab'
import { ComparePanel, PreviewPanel } from './DocumentPanels'
import ExportTab from './ExportTab'
import FormTab from './FormTab'
import OverviewTab from './OverviewTab'
import { contractKeys, useTemplatePath } from './queries'
import { contractSaveStatus, contractTabLabels, contractTabs, TOOL_ID, withEdit, type EditContract } from './rules'
import SearchesTab from './SearchesTab'

const tabs: ToolTab[] = contractTabs.map((id) => ({ id, label: contractTabLabels[id] }))

export default function ContractWorkspace({ matterId }: WorkspaceProps) {
  const tab = useToolSection(matterId, contractTabs)
  // The contract's documents carry the firm's details: settings that could
  // not be read are said on entry, not left to pass for a firm with none.
  useSettingsReadFailureToast()
  const read = useCallback(() => cfs.getMatter(matterId), [matterId])
  const queryClient = useQueryClient()
  // A save titles the matter after the property address and writes its
  // reference: the page's heading follows.
  const save = useCallback(async (c: CfsMatterResponse) => {
    const saved = await cfs.saveMatter(c.summary.id, c.data, blankAsNull(c.summary.referenceNumber), c.summary.status)
    readMatterAgainIfRenamed(queryClient, matterId, { title: saved.summary.title, reference: saved.summary.referenceNumber })
    return saved
  }, [queryClient, matterId])
  // Read again on each opening: other tools and the hub write into the contract too.
  const stored = useStoredDocument<CfsMatterResponse>({ queryKey: contractKeys.matter(matterId), read, save, delayMs: 2500 })
  // The firm's Word template is read with the contract: a first read that
  // failed must not pass for "no template" on the Export tab (a later read
  // that fails keeps the path last read).
  const templateRead = useTemplatePath()
  const templatePath = templateRead.data ?? null
  const { value: contract, status, edit, replace: reload } = stored
  // The documents are made from the stored contract: what was typed goes out
  // first, an edit whose save failed included, and while it cannot be stored
  // the action is not made. A change of tab sends it too; its failure is
  // told by the autosave.
  const flush = stored.saveWaitingEdit
  useEffect(() => { flush().catch(() => undefined) }, [tab, flush])
  const editContract: EditContract = useCallback(
    (update, summary) => edit((c) => withEdit(c, update(c.data), summary)),
    [edit],
  )

  const failedRead = stored.loadError ?? (templateRead.data === undefined ? templateRead.error : null)
  const loadError = failedRead ? errorText(failedRead, 'Failed to load matter') : null
  const loading = stored.loading || templateRead.isPending
  const saveStatus = contractSaveStatus(status, !loading && !loadError && !!contract)
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={tabs} saveStatus={saveStatus} testId="contract-workspace" activeTab={tab}>
      {loadError ? (
        <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{loadError}</p>
      ) : loading ? (
        <PageSkeleton />
      ) : !contract ? (
        <p className="rounded-md border border-dashed p-6 text-sm">Contract matter not found.</p>
      ) : tab === 'form' ? (
        <FormTab matterId={matterId} data={contract.data} edit={editContract} />
      ) : tab === 'conditions' ? (
        <ConditionsTab data={contract.data} edit={editContract} />
      ) : tab === 'searches' ? (
        <SearchesTab data={contract.data} edit={editContract} />
      ) : tab === 'preview' ? (
        <PreviewPanel matterId={matterId} flush={flush} />
      ) : tab === 'compare' ? (
        <ComparePanel matterId={matterId} flush={flush} />
      ) : tab === 'export' ? (
        <ExportTab matterId={matterId} data={contract.data} templatePath={templatePath} flush={flush} />
      ) : (
        <OverviewTab matterId={matterId} contract={contract} edit={editContract} onSampleLoaded={reload} saveWaitingEdit={flush} />
      )}
    </ToolWorkspaceFrame>
  )
}
