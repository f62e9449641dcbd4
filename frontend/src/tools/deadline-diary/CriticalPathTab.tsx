// The matter's critical path.
import { useQuery } from '@tanstack/react-query'
import { ddApi } from './api'
import { useDd } from './DdContext'
import { CriticalPathList } from './Pieces'

export default function CriticalPathTab() {
  const { matterId, viewer } = useDd()
  const path = useQuery({
    queryKey: ['deadline-diary-critical-path', viewer?.viewerProfileId, viewer?.viewerIsMaster, matterId],
    queryFn: () => ddApi.getCriticalPath(matterId, viewer!),
    enabled: !!viewer,
  })
  return (
    <div className="space-y-4" data-testid="dd-critical-path-tab">
      <h2 className="text-xl font-semibold">Critical path</h2>
      <CriticalPathList path={path} showMatterLink={false} />
    </div>
  )
}
