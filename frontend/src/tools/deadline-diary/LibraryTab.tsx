// Suggested deadlines for the matter, and the firm's issue library.
import { useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { toolLabel } from '../../lib/tools'
import { dateIE } from '../../lib/dates'
import { ddApi, type DeadlineSuggestion, type DiaryIssue, type RiskLevel } from './api'
import { ddKeys, failToast, reasonToast, useDd } from './DdContext'
import { useReadFailure } from '../../lib/useReadFailure'
import { diaryCategoryLabels, categoryLabel, riskLevels, suggestionReasonText } from './model'
import { RiskLevelBadge } from './Pieces'
import { useOneAtATime } from '../../lib/useOneAtATime'

function newIssue(): DiaryIssue {
  const at = new Date().toISOString()
  return { id: '', issue_key: '', title: '', description: '', category: 'general', risk_level: 'medium', suggested_action: '', is_system: false, sort_order: 0, created_at: at, updated_at: at }
}

export default function LibraryTab() {
  const { matterId, actor, refreshDetail } = useDd()
  const queryClient = useQueryClient()
  const [suggestions, setSuggestions] = useState<DeadlineSuggestion[]>([])
  const [loading, setLoading] = useState(false)
  const [accepting, setAccepting] = useState(false)
  const issues = useQuery({ queryKey: ddKeys.issues, queryFn: ddApi.listIssues })
  // A library that could not be read (or is still being read) is no empty one.
  useReadFailure(issues, (err) => reasonToast('Failed to load the issue library', err))
  const [editing, setEditing] = useState<DiaryIssue | null>(null)
  const [savingIssue, setSavingIssue] = useState(false)

  async function suggest() {
    setLoading(true)
    try {
      setSuggestions(await ddApi.suggestForMatter(matterId))
    } catch (err) {
      reasonToast('Failed to load suggestions', err)
    } finally {
      setLoading(false)
    }
  }
  async function acceptAll() {
    setAccepting(true)
    try {
      try {
        await ddApi.acceptSuggestions(matterId, suggestions, actor)
      } catch (err) {
        reasonToast('Failed to accept suggestions', err)
        return
      }
      // The deadlines are stored from here: a step after it that fails is
      // told as itself, never as an accept that failed (a second accept
      // would store them twice).
      setSuggestions([])
      const failedSync = await ddApi.syncMatter(matterId).then(() => null, (err: unknown) => ({ err }))
      const failedRead = await refreshDetail().then(() => null, (err: unknown) => ({ err }))
      toast.success('Suggestions accepted')
      if (failedSync) failToast('Failed to sync matter deadlines', failedSync.err)
      if (failedRead) failToast('Failed to load matter', failedRead.err)
    } finally {
      setAccepting(false)
    }
  }
  async function saveIssue() {
    if (!editing || !editing.title.trim()) return
    setSavingIssue(true)
    try {
      await ddApi.upsertIssue(editing)
      setEditing(null)
      await queryClient.invalidateQueries({ queryKey: ddKeys.issues })
      toast.success('Issue saved')
    } catch (err) {
      reasonToast('Failed to save issue', err)
    } finally {
      setSavingIssue(false)
    }
  }
  // A double click deletes once, never refused a second time after the first.
  const deleting = useOneAtATime(async (id: string) => {
    try {
      await ddApi.deleteIssue(id)
      await queryClient.invalidateQueries({ queryKey: ddKeys.issues })
      toast.success('Issue deleted')
    } catch (err) {
      reasonToast('Failed to delete issue', err)
    }
  })

  return (
    <div className="space-y-4" data-testid="dd-library">
      <h2 className="text-xl font-semibold">Library</h2>
      <Card>
        <CardHeader><CardTitle className="text-base">Deadline suggestions</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <div className="flex gap-2">
            <Button variant="outline" disabled={loading} onClick={() => void suggest()}>{loading ? 'Loading…' : 'Suggest for matter'}</Button>
            {suggestions.length > 0 && <Button disabled={accepting} onClick={() => void acceptAll()}>{accepting ? 'Accepting…' : `Accept all (${suggestions.length})`}</Button>}
          </div>
          {!suggestions.length ? <p className="text-sm text-muted-foreground">Run suggestions to see recommended deadlines based on attached tools and matter data.</p> : (
            <ul className="divide-y" data-testid="dd-suggestions">
              {suggestions.map((s) => (
                <li key={s.template_key} className="py-2 text-sm">
                  <p className="font-medium">{s.title}</p>
                  <p className="text-muted-foreground">{s.description}</p>
                  <p className="text-xs text-muted-foreground">{categoryLabel(s.category)} · {toolLabel(s.source_tool)}{s.suggested_due_date ? ` · Suggested ${dateIE(s.suggested_due_date)}` : ''}</p>
                  <p className="text-xs">{suggestionReasonText(s.reason)}</p>
                </li>
              ))}
            </ul>
          )}
        </CardContent>
      </Card>
      <Card>
        <CardHeader className="flex flex-row items-center justify-between"><CardTitle className="text-base">Issues library</CardTitle>
          <Button size="sm" variant="outline" onClick={() => setEditing(newIssue())}>Add issue</Button></CardHeader>
        <CardContent className="space-y-3">
          {editing && (
            <div className="space-y-2 rounded-md border p-3" data-testid="dd-issue-editor">
              <p className="font-medium">{editing.id ? 'Edit issue' : 'New issue'}</p>
              <div className="grid gap-2 sm:grid-cols-2">
                <Field id="dd-issue-key" label="Issue key"><Input id="dd-issue-key" placeholder="e.g. missing_completion" value={editing.issue_key} onChange={(e) => setEditing({ ...editing, issue_key: e.target.value })} /></Field>
                <Field id="dd-issue-category" label="Category">
                  <Select id="dd-issue-category" value={editing.category} onChange={(e) => setEditing({ ...editing, category: e.target.value })}>{diaryCategoryLabels.map(([k, l]) => <option key={k} value={k}>{l}</option>)}</Select>
                </Field>
                <Field id="dd-issue-title" label="Title"><Input id="dd-issue-title" value={editing.title} onChange={(e) => setEditing({ ...editing, title: e.target.value })} /></Field>
                <Field id="dd-issue-risk" label="Risk level">
                  <Select id="dd-issue-risk" value={editing.risk_level} onChange={(e) => setEditing({ ...editing, risk_level: e.target.value as RiskLevel })}>{riskLevels.map(([k, l]) => <option key={k} value={k}>{l}</option>)}</Select>
                </Field>
              </div>
              <Field id="dd-issue-description" label="Description"><Textarea id="dd-issue-description" rows={2} value={editing.description} onChange={(e) => setEditing({ ...editing, description: e.target.value })} /></Field>
              <Field id="dd-issue-action" label="Suggested action"><Textarea id="dd-issue-action" rows={2} value={editing.suggested_action} onChange={(e) => setEditing({ ...editing, suggested_action: e.target.value })} /></Field>
              <div className="flex gap-2">
                <Button size="sm" disabled={savingIssue} onClick={() => void saveIssue()}>{savingIssue ? 'Saving…' : 'Save issue'}</Button>
                <Button size="sm" variant="ghost" onClick={() => setEditing(null)}>Cancel</Button>
              </div>
            </div>
          )}
          {!issues.data?.length ? (issues.isSuccess && <p className="text-sm text-muted-foreground">No issues in the library.</p>) : (
            <ul className="divide-y">
              {issues.data.map((i) => (
                <li key={i.id} className="flex items-start justify-between gap-2 py-2 text-sm">
                  <div>
                    <span className="flex gap-1"><RiskLevelBadge risk={i.risk_level} />{i.is_system && <Badge variant="outline">System</Badge>}</span>
                    <p className="mt-1 font-medium">{i.title}</p>
                    <p className="text-muted-foreground">{i.description}</p>
                    {i.suggested_action && <p className="text-xs">Action: {i.suggested_action}</p>}
                  </div>
                  {!i.is_system && (
                    <div className="flex gap-1">
                      <Button size="sm" variant="outline" onClick={() => setEditing(i)}>Edit</Button>
                      <Button size="sm" variant="ghost" aria-label={`Delete ${i.title}`} disabled={deleting.busy} onClick={deleting.press(i.id)}>Delete</Button>
                    </div>
                  )}
                </li>
              ))}
            </ul>
          )}
        </CardContent>
      </Card>
    </div>
  )
}
