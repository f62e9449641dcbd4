// The merge fields a tool's templates may use, with a how-to for firm Word
// files. The catalogue is read once per showing (and again on "Try again"
// after a failure); a matter's fields, when given, add the value each field
// has on that case.
import { datesInTextIE } from '../../../lib/dates'
import { useEffect, useMemo, useState } from 'react'
import { ChevronDown, ChevronRight } from 'lucide-react'
import { Badge } from '../../ui/badge'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../ui/card'
import { Input } from '../../ui/input'
import { ReadFailedLine } from '../../StatusReadFailed'
import { failToast, type FailWording } from '../../../lib/failToast'
import { CopyTokenButton } from './CopyTokenButton'
import { groupCatalog, type FieldEntry } from './rules'
import { ownTextsName, type TemplateToolWords } from './words'

export interface PlaceholderGuideProps {
  /** Reads the tool's placeholder catalogue. */
  loadCatalog: () => Promise<FieldEntry[]>
  /** The tool's id: its firm files are kept under templates/<toolId>/. */
  toolId: string
  /** The tool's own words for its how-to. */
  words: TemplateToolWords['guide']
  matterFields?: readonly FieldEntry[]
  compact?: boolean
  /**
   * How a failed read of the catalogue is worded (by default its own text,
   * the reason beneath). A tool whose screens never show the back end's
   * words gives its fixed wording, and its line in place then has no reason.
   */
  failWording?: FailWording
}

export function PlaceholderGuide({ loadCatalog, toolId, words, matterFields, compact = false, failWording }: PlaceholderGuideProps) {
  const [catalog, setCatalog] = useState<FieldEntry[]>([])
  const [loading, setLoading] = useState(true)
  // A catalogue that could not be read is said so in its place, never shown
  // as a catalogue with no placeholders in it.
  const [failure, setFailure] = useState<{ error: unknown } | null>(null)
  const [attempt, setAttempt] = useState(0)
  const [search, setSearch] = useState('')
  const [open, setOpen] = useState<ReadonlySet<string>>(new Set())

  useEffect(() => {
    let live = true
    setLoading(true)
    setFailure(null)
    loadCatalog()
      .then((entries) => {
        if (live) setCatalog(entries ?? [])
      })
      .catch((err: unknown) => {
        if (!live) return
        setFailure({ error: err })
        failToast('Could not load placeholder catalog', err, failWording)
      })
      .finally(() => {
        if (live) setLoading(false)
      })
    return () => {
      live = false
    }
    // Read once per showing, as the catalogue does not change while shown.
  }, [attempt]) // eslint-disable-line react-hooks/exhaustive-deps

  const values = useMemo(() => (matterFields ? new Map(matterFields.map((f) => [f.key, f.value])) : null), [matterFields])
  const groups = groupCatalog(catalog, search)
  const failedLine = failure && <ReadFailedLine what="The placeholder catalog" error={failure.error} retrying={false} onRetry={() => setAttempt((n) => n + 1)} testId="placeholder-guide-read-failed"
    withReason={failWording !== 'fixed' && failWording !== 'fixed-own'} />
  const searchBox = <Input aria-label="Search placeholders" placeholder="Search placeholders…" value={search} onChange={(e) => setSearch(e.target.value)} />

  if (compact) {
    return (
      <div className="space-y-2" data-testid="placeholder-guide-compact">
        <p className="text-sm font-medium">Placeholder quick reference — copy into Word</p>
        {searchBox}
        {loading ? (
          <p className="text-sm text-muted-foreground">Loading placeholders…</p>
        ) : failedLine ? failedLine : (
          groups.map(({ group, entries }) => {
            const expanded = open.has(group)
            return (
              <section key={group} className="rounded border">
                <h4>
                  <button
                    type="button"
                    aria-expanded={expanded}
                    className="flex w-full items-center gap-1 px-2 py-1 text-left text-sm font-medium focus-visible:outline focus-visible:outline-2"
                    onClick={() => {
                      const next = new Set(open)
                      if (expanded) next.delete(group)
                      else next.add(group)
                      setOpen(next)
                    }}
                  >
                    {expanded ? <ChevronDown aria-hidden="true" className="size-4" /> : <ChevronRight aria-hidden="true" className="size-4" />}
                    {group}
                  </button>
                </h4>
                {expanded && (
                  <ul className="space-y-1 px-2 pb-2">
                    {entries.map((e) => (
                      <li key={e.key} className="flex items-center gap-2 text-sm">
                        <code className="font-mono">{`{{${e.key}}}`}</code>
                        <span className="flex-1 text-muted-foreground">{e.label}</span>
                        <CopyTokenButton token={`{{${e.key}}}`} />
                      </li>
                    ))}
                  </ul>
                )}
              </section>
            )
          })
        )}
      </div>
    )
  }

  return (
    <div className="space-y-4">
      <Card>
        <CardHeader>
          <CardTitle className="text-base">Quick how-to</CardTitle>
          <CardDescription>{`Customise a ${words.customised} with your firm DOCX, then generate on any case.`}</CardDescription>
        </CardHeader>
        <CardContent className="space-y-3 text-sm">
          <ol className="list-decimal space-y-1 pl-5" data-testid="placeholder-guide-steps">
            <li>Open <strong>Template library</strong>{words.select}</li>
            <li>Click <strong>Use my DOCX template</strong>{words.upload}</li>
            <li>In Word, type placeholders as plain text — recommended format <code className="font-mono">{words.example}</code>. Type each placeholder in one go (do not stop mid-token).</li>
            <li>After upload, use <strong>Template mapper</strong> to confirm each token maps to the right case field. Save mapping.</li>
            <li>On a case, go to <strong>Generate</strong>{words.generate}<strong>DOCX</strong>{words.exported}</li>
          </ol>
          <div className="space-y-2 rounded-md border p-3">
            <p className="font-medium">Supported placeholder formats</p>
            <div className="flex flex-wrap gap-1">
              {['{{client_name}}', '{client_name}', '[Client Name]', '<<Client Name>>'].map((f) => <Badge key={f} variant="outline" className="font-mono">{f}</Badge>)}
            </div>
            <p className="text-muted-foreground">Use plain typed text — not Word Mail Merge fields or content controls. Placeholders work in body, headers, and footers.</p>
          </div>
          <div className="space-y-1 rounded-md border border-amber-300 bg-amber-50 p-3 dark:bg-amber-950/40">
            <p className="font-medium">Your uploaded templates are saved</p>
            <p>
              Firm DOCX files are stored on this computer under the app data folder (<code className="font-mono">{`templates/${toolId}/`}</code>), with metadata in the local database. They persist across sessions and apply to all cases until you restore the {ownTextsName(words)} default or replace the file.
            </p>
          </div>
        </CardContent>
      </Card>
      <Card>
        <CardHeader>
          <CardTitle className="text-base">All placeholders</CardTitle>
          <CardDescription>{`Copy a token into Word. Values come from firm settings, the case, and attached ${words.ownTexts ? `${words.ownTexts} ` : ''}tools.`}</CardDescription>
        </CardHeader>
        <CardContent className="space-y-4">
          {searchBox}
          {loading ? (
            <p className="text-sm text-muted-foreground">Loading placeholders…</p>
          ) : failedLine ? failedLine : (
            groups.map(({ group, entries }) => (
              <section key={group} className="space-y-1">
                <h4 className="text-sm font-semibold">{group}</h4>
                <div className="overflow-x-auto">
                  <table className="w-full text-left text-sm">
                    <thead>
                      <tr className="border-b text-muted-foreground">
                        <th className="py-1 pr-2 font-medium">Insert in Word</th>
                        <th className="py-1 pr-2 font-medium">Label</th>
                        <th className="py-1 pr-2 font-medium">Data source</th>
                        {values && <th className="py-1 pr-2 font-medium">Sample value (this case)</th>}
                        <th className="py-1"><span className="sr-only">Copy</span></th>
                      </tr>
                    </thead>
                    <tbody>
                      {entries.map((e) => (
                        <tr key={e.key} className="border-b last:border-0">
                          <td className="py-1 pr-2 font-mono">{`{{${e.key}}}`}</td>
                          <td className="py-1 pr-2">{e.label}</td>
                          <td className="py-1 pr-2">{e.source}</td>
                          {values && <td className="py-1 pr-2">{datesInTextIE(values.get(e.key) || '—')}</td>}
                          <td className="py-1"><CopyTokenButton token={`{{${e.key}}}`} /></td>
                        </tr>
                      ))}
                    </tbody>
                  </table>
                </div>
              </section>
            ))
          )}
        </CardContent>
      </Card>
    </div>
  )
}
