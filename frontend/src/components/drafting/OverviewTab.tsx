// The draft at a glance: mode, wizard progress, open warnings and execution
// steps; the testator; counts of executors, gifts and assets; the warnings;
// suggested and recent documents.
import { Link, useSearchParams } from 'react-router-dom'
import { LegalDisclaimer } from '../common'
import { outlineLinkClass } from '../ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { assetsTotal, checklistSettled, formatDateTime, formatMoney, modeLabel, templateCategoryLabels, wizardProgress } from './model'
import { DocumentExportButtons } from './exportButtons'
import WarningsCard from './WarningsCard'
import { useDraftTool, useWd } from './DraftContext'

function Stat({ title, value, testId }: { title: string; value: string; testId?: string }) {
  return (
    <Card>
      <CardHeader className="pb-2"><CardTitle className="text-sm font-medium text-muted-foreground">{title}</CardTitle></CardHeader>
      <CardContent><p className="text-2xl font-semibold" data-testid={testId}>{value}</p></CardContent>
    </Card>
  )
}

export default function OverviewTab() {
  const { matterId, detail } = useWd()
  const tool = useDraftTool()
  const [params] = useSearchParams()
  if (!detail) return null
  const openWarnings = detail.warnings.filter((w) => !w.mitigated).length
  const t = detail.testator
  const toolParam = params.get('tool') || tool.id
  const tabLink = (tab: string, extra: Record<string, string> = {}) => `/matters/${matterId}/${tab}?${new URLSearchParams({ tool: toolParam, ...extra }).toString()}`
  const wizardLink = tabLink('wizard')
  return (
    <div className="space-y-4" data-testid="wd-overview">
      <LegalDisclaimer text={tool.disclaimer} />
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        <Stat title="Mode" value={modeLabel(detail.meta.mode)} />
        <Stat title="Wizard progress" value={`${wizardProgress(detail.wizard_state)}%`} testId="wd-progress" />
        <Stat title="Warnings" value={String(openWarnings)} />
        <Stat title="Execution" value={`${checklistSettled(detail.execution_checklist)}/${detail.execution_checklist.length}`} testId="wd-execution-settled" />
      </div>
      {t.full_name.trim() !== '' && (
        <Card>
          <CardHeader><CardTitle className="text-base">Testator</CardTitle></CardHeader>
          <CardContent className="space-y-1 text-sm">
            <p className="font-medium">{t.full_name}</p>
            <p>{t.address || '—'}</p>
            {t.spouse_name && <p>Spouse: {t.spouse_name}</p>}
            <Link className={outlineLinkClass} to={wizardLink}>Continue wizard</Link>
          </CardContent>
        </Card>
      )}
      <div className="grid gap-4 sm:grid-cols-3">
        <Stat title="Executors" value={String(detail.executors.length)} />
        <Stat title="Specific gifts" value={String(detail.specific_gifts.length)} />
        <Stat title="Assets" value={`${detail.assets.length} · ${formatMoney(assetsTotal(detail))}`} />
      </div>
      <WarningsCard />
      {detail.suggestions.length > 0 && (
        <Card>
          <CardHeader><CardTitle className="text-base">Suggested documents</CardTitle></CardHeader>
          <CardContent>
            <ul className="divide-y text-sm">
              {detail.suggestions.map((s) => (
                <li key={s.template_id} className="flex flex-wrap items-start justify-between gap-2 py-2" data-testid="wd-suggestion">
                  <div className="min-w-0">
                    <span className="font-medium">{s.title}</span> <span className="text-muted-foreground">· {templateCategoryLabels[s.category] ?? s.category}</span>
                    <p className="text-muted-foreground">{s.reason}</p>
                  </div>
                  <Link className={outlineLinkClass} to={tabLink('generate', { template: s.template_id })} aria-label={`Use ${s.title}`}>Use</Link>
                </li>
              ))}
            </ul>
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Recent documents</CardTitle></CardHeader>
        <CardContent className="space-y-2 text-sm">
          {detail.recent_documents.length === 0 ? <p className="text-muted-foreground">No documents generated yet.</p> : (
            <ul className="divide-y">
              {detail.recent_documents.map((g) => (
                <li key={g.id} className="space-y-1 py-2" data-testid="wd-recent-document">
                  <p><span className="font-medium">{g.title}</span> <span className="text-muted-foreground">{formatDateTime(g.created_at)}</span></p>
                  <DocumentExportButtons document={g} compact />
                </li>
              ))}
            </ul>
          )}
          <div className="flex flex-wrap gap-2">
            <Link className={outlineLinkClass} to={wizardLink}>Open wizard</Link>
            <Link className={outlineLinkClass} to={tabLink('generate')}>Generate document</Link>
          </div>
        </CardContent>
      </Card>
    </div>
  )
}
