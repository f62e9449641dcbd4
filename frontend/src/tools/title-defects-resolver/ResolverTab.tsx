// The title resolver: the register's options for one defect and the push
// actions the back end offers for it, each run by its id.
import { useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { RegisterResolverTab } from '../../components/defectRegister/ResolverTab'
import { Button } from '../../components/ui/button'
import { CardContent } from '../../components/ui/card'
import { tdrApi, type TitleDefect } from './api'
import { reasonToast } from '../../lib/failToast'
import { useReadFailure } from '../../lib/useReadFailure'
import { toolName } from '../../lib/tools'
import { tdrKit } from './kit'
import { strategyLabel } from './rules'
import type { TabProps } from './tabs'

function PushActions({ matterId, defect, reload, saveWaitingEdit }: { matterId: string; defect: TitleDefect | null; reload: () => Promise<void>; saveWaitingEdit: () => Promise<void> }) {
  const queryClient = useQueryClient()
  const [pushing, setPushing] = useState<string | null>(null)
  const defectId = defect?.id ?? ''
  const actions = useQuery({ queryKey: ['tdr-push-actions', matterId, defectId], queryFn: () => tdrApi.listPushActions(matterId, defectId || null), enabled: !!defect })
  useReadFailure(actions, (err) => tdrKit.fail('Failed to load push actions', err))

  async function push(actionId: string) {
    setPushing(actionId)
    try {
      // The push reads the stored defect and the reload replaces the working copy.
      await saveWaitingEdit()
      const r = await tdrApi.executePush(matterId, actionId)
      if (r.success) toast.success(r.message)
      else toast.error(r.message)
      await reload()
      await queryClient.invalidateQueries({ queryKey: ['tdr-push-actions', matterId] })
    } catch (err) {
      reasonToast('Push action failed', err)
    } finally {
      setPushing(null)
    }
  }

  const list = actions.data ?? []
  // Until the back end has answered, or when it could not, there is no
  // telling whether anything can be pushed: neither passes for "none".
  const unread = !!defect && !actions.data
  return (
    <CardContent className="space-y-2">
      {unread && actions.isError && <p role="alert" data-testid="tdr-push-actions-unread" className="text-sm text-destructive">The push actions could not be read.</p>}
      {!unread && list.length === 0 && <p className="text-sm text-muted-foreground">No push actions available. Link requisitions, letters or diary tools to push defect data.</p>}
      {list.map((a) => (
        <div key={a.id} className="flex flex-col gap-2 rounded-md border p-3 text-sm md:flex-row md:items-center md:justify-between" data-testid="tdr-push-action">
          <div><p className="font-medium">{a.label}</p><p className="text-muted-foreground">{a.description}</p><p className="text-xs">Target: {toolName(a.target_tool)}</p></div>
          <Button disabled={!a.enabled || pushing !== null} onClick={() => void push(a.id)}>{pushing === a.id ? 'Pushing…' : 'Push'}</Button>
        </div>
      ))}
    </CardContent>
  )
}

export function ResolverTab(props: TabProps) {
  return (
    <RegisterResolverTab
      kit={tdrKit}
      {...props}
      rich={false}
      generateFailure="Generating options failed"
      strategyLabel={strategyLabel}
      pushes={({ defect }) => <PushActions matterId={props.matterId} defect={defect} reload={props.reload} saveWaitingEdit={props.saveWaitingEdit} />}
    />
  )
}
