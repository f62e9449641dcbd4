// The intake tool's page: pick a matter-type template and a mode, start the
// wizard, resume a draft, and see the matters opened through intake.
import { useEffect, useMemo, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { useNavigate } from 'react-router-dom'
import { Clock } from 'lucide-react'
import { toast } from 'sonner'
import * as intake from './api'
import type { IntakeMode, IntakeTemplate } from './api'
import { ConfirmDialog } from '../../components/common'
import { HubCaseGrid } from '../../components/tool/HubCaseList'
import { HubHero } from '../../components/tool/HubHero'
import { Button } from '../../components/ui/button'
import { Card, CardContent } from '../../components/ui/card'
import { errorText } from '../../lib/errorText'
import { draftTitle, listedDraft, stepLabel } from './rules'
import { useMatters } from '../../lib/useMatters'
import { cn } from '../../lib/cn'
import { useProfile } from '../../providers/ProfileProvider'
import { IntakeDisclaimer } from './IntakeParts'
import { intakeKeys, useIntakeTemplates } from './queries'
import { dateTimeIE } from '../../lib/dates'
import { toolName } from '../../lib/tools'

const noTemplates: IntakeTemplate[] = []

export default function MatterIntakeHub() {
  const navigate = useNavigate()
  const { session } = useProfile()
  const profileId = session?.profileId ?? null
  const { matters, loading: mattersLoading } = useMatters()
  const queryClient = useQueryClient()
  const templatesQuery = useIntakeTemplates()
  const draftsQuery = useQuery({ queryKey: intakeKeys.drafts(profileId ?? ''), queryFn: () => intake.listDrafts(profileId!), enabled: profileId !== null, refetchOnMount: 'always' })
  const templates = templatesQuery.data ?? noTemplates
  const drafts = useMemo(() => (draftsQuery.data ?? []).filter(listedDraft), [draftsQuery.data])
  const [templateId, setTemplateId] = useState<string | null>(null)
  const [mode, setMode] = useState<IntakeMode>('quick')
  const [starting, setStarting] = useState(false)
  const [pendingDraftDelete, setPendingDraftDelete] = useState<string | null>(null)
  const [deletingDraft, setDeletingDraft] = useState(false)
  const [loadingSample, setLoadingSample] = useState(false)

  const failed = templatesQuery.error ?? draftsQuery.error
  useEffect(() => {
    // The reason the read gave, so a locked or damaged file says so.
    if (failed) toast.error(errorText(failed, 'Failed to load intake data'))
  }, [failed])

  // The first template (and its mode) is chosen until the user picks another.
  const first = templates[0]
  useEffect(() => {
    if (!first) return
    setTemplateId((current) => {
      if (current) return current
      setMode(first.mode_default)
      return first.id
    })
  }, [first])

  const cases = useMemo(() => matters.filter((m) => m.attached_tool_ids.includes('matter-intake') || m.primary_tool_id === 'matter-intake'), [matters])

  // Choosing reads the templates again, so the cards show them as they now stand.
  function choose(t: IntakeTemplate) {
    setTemplateId(t.id)
    setMode(t.mode_default)
    void templatesQuery.refetch()
  }

  async function start() {
    if (!profileId || !templateId) {
      toast.error('Select a template to continue')
      return
    }
    setStarting(true)
    try {
      const draft = await intake.createDraft(profileId, templateId, mode)
      if (!draft.draft_id) {
        toast.error('Draft not created')
        return
      }
      navigate(`/tools/matter-intake/wizard/${draft.draft_id}`)
    } catch (err) {
      toast.error(errorText(err, 'Failed to start intake'))
    } finally {
      setStarting(false)
    }
  }

  async function removeDraft(id: string) {
    setDeletingDraft(true)
    try {
      await intake.deleteDraft(id)
      // Both lists read again, as on entry: the page shows what is stored now.
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: intakeKeys.templates }),
        queryClient.invalidateQueries({ queryKey: intakeKeys.drafts(profileId ?? '') }),
      ])
      toast.success('Draft deleted')
    } catch (err) {
      toast.error(errorText(err, 'Failed to delete draft'))
    } finally {
      setDeletingDraft(false)
      setPendingDraftDelete(null)
    }
  }

  async function loadSample() {
    if (cases.length === 0) return
    setLoadingSample(true)
    try {
      await intake.loadSampleData(cases[0].id)
      toast.success('Sample intake data loaded')
    } catch (err) {
      toast.error(errorText(err, 'Failed to load sample'))
    } finally {
      setLoadingSample(false)
    }
  }

  return (
    <div className="space-y-6">
      <HubHero toolId="matter-intake" eyebrow="Matter Intake & Client Onboarding" heading="Start a new matter"
        description="Guided intake wizard with conflicts screening, AML checklist, risk scoring and document generation. Matters are created only when you finalize.">
        <div className="pt-2"><IntakeDisclaimer /></div>
      </HubHero>

      <section className="space-y-3" aria-labelledby="intake-new">
        <div className="flex flex-wrap items-center justify-between gap-2">
          <h2 id="intake-new" className="text-lg font-semibold">New intake</h2>
          <div role="group" aria-label="Intake mode" className="flex gap-2">
            <Button variant={mode === 'quick' ? 'default' : 'outline'} aria-pressed={mode === 'quick'} onClick={() => setMode('quick')}>Quick mode</Button>
            <Button variant={mode === 'full' ? 'default' : 'outline'} aria-pressed={mode === 'full'} onClick={() => setMode('full')}>Full mode</Button>
          </div>
        </div>
        <div role="radiogroup" aria-label="Matter type template" className="grid gap-3 sm:grid-cols-2 lg:grid-cols-3">
          {templates.map((t) => (
            <button
              key={t.id}
              type="button"
              role="radio"
              aria-checked={templateId === t.id}
              data-testid="intake-template"
              onClick={() => choose(t)}
              className={cn('rounded-md border p-4 text-left text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring', templateId === t.id ? 'border-primary bg-primary/5' : 'hover:bg-muted')}
            >
              <span className="block font-medium">{t.label}</span>
              <span className="block text-muted-foreground">Primary tool: {toolName(t.primary_tool_id, 'as-is')}</span>
            </button>
          ))}
        </div>
        <Button size="lg" onClick={start} disabled={!templateId || starting}>{starting ? 'Starting…' : 'Start intake wizard'}</Button>
      </section>

      {drafts.length > 0 && (
        <section className="space-y-3" aria-labelledby="intake-drafts">
          <h2 id="intake-drafts" className="flex items-center gap-2 text-lg font-semibold"><Clock aria-hidden="true" className="size-5" data-testid="resume-drafts-clock" />Resume drafts</h2>
          <div className="grid gap-3 sm:grid-cols-2">
            {drafts.map((d) => (
              <Card key={d.id} data-testid="intake-draft">
                <CardContent className="flex items-start justify-between gap-2 pt-6 text-sm">
                  <div>
                    <p className="font-medium">{draftTitle(d)}</p>
                    <p className="text-muted-foreground">Step: {stepLabel(d.current_step)} · Updated {dateTimeIE(d.updated_at)}</p>
                  </div>
                  <div className="flex gap-2">
                    <Button size="sm" onClick={() => navigate(`/tools/matter-intake/wizard/${d.id}`)}>Resume</Button>
                    <Button size="sm" variant="ghost" aria-label={`Delete draft ${draftTitle(d)}`} onClick={() => setPendingDraftDelete(d.id)}>Delete</Button>
                  </div>
                </CardContent>
              </Card>
            ))}
          </div>
        </section>
      )}

      <section className="space-y-3" aria-labelledby="intake-finalized">
        <div className="flex flex-wrap items-end justify-between gap-2">
          <div>
            <h2 id="intake-finalized" className="text-lg font-semibold">Finalized matters</h2>
            <p className="text-sm text-muted-foreground">Cases opened through matter intake</p>
          </div>
          {cases.length > 0 && <Button variant="outline" onClick={loadSample} disabled={loadingSample}>{loadingSample ? 'Loading…' : 'Load sample on first case'}</Button>}
        </div>
        <HubCaseGrid cases={cases} loading={!!mattersLoading} onOpen={(id) => navigate(`/matters/${id}/overview?tool=matter-intake`)} />
      </section>

      <ConfirmDialog
        open={pendingDraftDelete !== null}
        onOpenChange={(o) => { if (!o) setPendingDraftDelete(null) }}
        title="Delete draft?"
        description="This draft will be permanently removed."
        confirmLabel="Delete"
        destructive
        // The question stays open while the draft is deleted: a second click
        // would send the delete again and say "Draft deleted" twice.
        loading={deletingDraft}
        onConfirm={() => { if (pendingDraftDelete) void removeDraft(pendingDraftDelete) }}
      />
    </div>
  )
}
