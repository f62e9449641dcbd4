// The land registry builder of one matter: the workspace where the user
// builds the registration (saved 500 ms after the last edit), the preview of
// what will be lodged and the export page.
import { useQueryClient } from '@tanstack/react-query'
import { useCallback } from 'react'
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { ToolTab } from '../../components/tool/toolPage'
import { errorText } from '../../lib/errorText'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { useAutosave } from '../../lib/useAutosave'
import { praApi, type MatterDetail } from './api'
import PraEditor from './PraEditor'
import PraExport from './PraExport'
import PraPreview from './PraPreview'
import { praKeys, usePraDetail } from './queries'
import { TOOL_ID } from './rules'

const sections = ['overview', 'preview', 'export'] as const
const tabs: ToolTab[] = [
  { id: 'overview', label: 'Workspace' },
  { id: 'preview', label: 'Preview' },
  { id: 'export', label: 'Export' },
]

export default function PraWorkspace({ matterId }: WorkspaceProps) {
  const section = useToolSection(matterId, sections)
  const queryClient = useQueryClient()
  const stored = usePraDetail(matterId)
  const save = useCallback(async (d: MatterDetail) => {
    const saved = await praApi.saveDetail(d)
    queryClient.setQueryData(praKeys.detail(matterId), saved)
    return saved
  }, [queryClient, matterId])
  const { value, status, edit, load } = useAutosave(save, { source: stored.data, delayMs: 500 })

  let body
  if (stored.isError) {
    body = <p role="alert" className="rounded-md border border-dashed p-6 text-sm text-destructive">{errorText(stored.error, 'Failed to load matter')}</p>
  } else if (!value) {
    body = <PageSkeleton />
  } else if (section === 'preview') {
    body = <PraPreview detail={value} />
  } else if (section === 'export') {
    body = <PraExport matterId={matterId} detail={value} />
  } else {
    body = (
      <PraEditor
        detail={value}
        edit={edit}
        replace={(d) => { queryClient.setQueryData(praKeys.detail(matterId), d); load(d) }}
      />
    )
  }
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={tabs} saveStatus={status} testId="pra-workspace">
      {body}
    </ToolWorkspaceFrame>
  )
}
