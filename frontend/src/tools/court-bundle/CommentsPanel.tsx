// Review comments on the selected document: add one, resolve or reopen it.
import { useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Label, Textarea } from '../../components/ui/input'
import { courtBundleApi } from './api'
import { actionFailed, bundleKeys, useBundle } from './BundleContext'
import { dateTime } from './model'
import { useReadFailure } from '../../lib/useReadFailure'

export default function CommentsPanel({ itemId }: { itemId: string }) {
  const { matterId, detail, actor } = useBundle()
  const queryClient = useQueryClient()
  const bundleId = detail?.active_bundle_id ?? ''
  const key = bundleKeys.comments(matterId, bundleId)
  const comments = useQuery({ queryKey: key, queryFn: () => courtBundleApi.listComments(matterId, bundleId), enabled: !!bundleId })
  const [body, setBody] = useState('')
  const [adding, setAdding] = useState(false)
  const [updating, setUpdating] = useState<string | null>(null)
  const mine = (comments.data ?? []).filter((c) => c.item_id === itemId)
  // Comments that could not be read must not pass for none.
  useReadFailure(comments, (err) => actionFailed('Failed to load comments', err))

  async function add() {
    const text = body.trim()
    if (!text) { toast.error('Comment cannot be empty'); return }
    setAdding(true)
    try {
      await courtBundleApi.addComment({ matterId, bundleId, itemId, body: text, profileId: actor })
      await queryClient.invalidateQueries({ queryKey: key })
      setBody('')
      toast.success('Comment added')
    } catch (err) {
      actionFailed('Failed to add comment', err)
    } finally {
      setAdding(false)
    }
  }

  async function toggle(id: string, resolved: boolean) {
    setUpdating(id)
    try {
      await courtBundleApi.resolveComment(id, !resolved)
      await queryClient.invalidateQueries({ queryKey: key })
    } catch (err) {
      actionFailed('Failed to update comment', err)
    } finally {
      setUpdating(null)
    }
  }

  return (
    <Card data-testid="cb-comments">
      <CardHeader><CardTitle className="text-base">Comments</CardTitle></CardHeader>
      <CardContent className="space-y-3">
        <Label htmlFor="cb-comment-body" className="sr-only">Review comment</Label>
        <Textarea id="cb-comment-body" rows={2} placeholder="Add a review comment…" value={body} onChange={(e) => setBody(e.target.value)} />
        <Button size="sm" disabled={adding} onClick={() => void add()}>{adding ? 'Adding…' : 'Add comment'}</Button>
        {comments.isLoading ? <p className="text-sm text-muted-foreground">Loading comments…</p>
          : !mine.length ? (!comments.isError && <p className="text-sm text-muted-foreground">No comments on this item yet.</p>)
          : (
            <ul className="space-y-2">
              {mine.map((c) => (
                <li key={c.id} className="rounded-md border p-2 text-sm" data-testid="cb-comment">
                  <p>{c.body}</p>
                  <div className="mt-1 flex items-center justify-between gap-2 text-xs text-muted-foreground">
                    <span>{dateTime(c.created_at)} {c.resolved && <Badge variant="secondary">Resolved</Badge>}</span>
                    <Button size="sm" variant="outline" disabled={updating === c.id} onClick={() => void toggle(c.id, c.resolved)}>{c.resolved ? 'Reopen' : 'Resolve'}</Button>
                  </div>
                </li>
              ))}
            </ul>
          )}
      </CardContent>
    </Card>
  )
}
