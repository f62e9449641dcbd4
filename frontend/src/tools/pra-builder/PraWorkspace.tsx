// The land registry builder of one matter: the workspace where the user
// builds the registration (saved 500 ms after the last edit), the preview of
// what will be lodged and the export page.
import { useCallback } from 'react'
import { useQueryClient } from '@tanstack/react-query'
import { PageSkeleton } from '../../components/common'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import { timedSaveStatusLabel, type ToolTab } from '../../components/tool/toolPage'
import { useStoredDocument } from '../../components/tool/useToolDocument'
import { errorText } from '../../lib/errorText'
import { readMatterAgainIfRenamed } from '../../lib/matterQueries'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { praApi, type MatterDetail } from './api'
import PraEditor from './PraEditor'
import ExportPage from './ExportPage'
import PraPreview from './PraPreview'
import { praKeys } from './queries'
import { TOOL_ID } from './rules'

const sections = ['overview', 'preview', 'export'] as const
const tabs: ToolTab[] = [
  { id: 'overview', label: 'Workspace' },
  { id: 'preview', label: 'Preview' },
  { id: 'export', label: 'Export' },
]

export default function PraWorkspace({ matterId }: WorkspaceProps) {
  const section = useToolSection(matterId, sections)
  const read = useCallback(() => praApi.getDetail(matterId), [matterId])
  // Read again on each opening: the hub's autofill writes into it too.
  const queryClient = useQueryClient()
  // The matter's title, reference and client are edited here and saved on
  // the matter itself: the page's heading follows.
  const save = useCallback(async (detail: MatterDetail) => {
    const saved = await praApi.saveDetail(detail)
    const { title, reference, client_name } = saved.matter
    readMatterAgainIfRenamed(queryClient, matterId, { title, reference, client_name })
    return saved
  }, [queryClient, matterId])
  const stored = useStoredDocument<MatterDetail>({ queryKey: praKeys.detail(matterId), read, save, delayMs: 500 })
  const { value, status, savedAt, edit, replace } = stored

  let body
  if (stored.loadError && !value) {
    body = <p role="alert" className="rounded-md border border-dashed p-6 text-sm text-destructive">{errorText(stored.loadError, 'Failed to load matter')}</p>
  } else if (!value) {
    // The export page's disclaimer stands above it even while the matter is read.
    body = section === 'export' ? <ExportPageLayout><PageSkeleton /></ExportPageLayout> : <PageSkeleton />
  } else if (section === 'preview') {
    body = <PraPreview detail={value} />
  } else if (section === 'export') {
    body = <ExportPage matterId={matterId} detail={value} />
  } else {
    body = (
      <PraEditor
        detail={value}
        edit={edit}
        replace={replace}
        saveStatus={timedSaveStatusLabel(status, savedAt)}
        saveFailed={status === 'error'}
      />
    )
  }
  return (
    // The save status stands beside the matter's title, with the time of the last save.
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={tabs} testId="pra-workspace" activeTab={section}>
      {body}
    </ToolWorkspaceFrame>
  )
}
