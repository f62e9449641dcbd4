// The bundle index: one row per document with its tab, section, exhibit and
// its pages in the bundle's continuous numbering.
import { Badge } from '../../components/ui/badge'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import type { IndexRow } from './api'
import { plural } from '../../lib/plural'

export default function IndexTable({ rows, totalPages, simple }: { rows: IndexRow[]; totalPages: number | null; simple: boolean }) {
  return (
    <Card data-testid="cb-index">
      <CardHeader className="flex flex-row items-center justify-between gap-2">
        <CardTitle className="text-base">Bundle index</CardTitle>
        {totalPages !== null && <Badge variant="secondary">{plural(totalPages, 'page')} total</Badge>}
      </CardHeader>
      <CardContent>
        {!rows.length ? <p className="text-sm text-muted-foreground">No index rows yet — add documents in the Builder tab.</p> : (
          <div className="overflow-x-auto">
            <table className={`w-full ${simple ? 'text-base' : 'text-sm'}`}>
              <thead>
                <tr className="border-b text-left">
                  <th scope="col" className="py-1 pr-2">Tab</th>
                  <th scope="col" className="py-1 pr-2">Section</th>
                  <th scope="col" className="py-1 pr-2">Title</th>
                  <th scope="col" className="py-1 pr-2">Exhibit</th>
                  <th scope="col" className="py-1">Pages</th>
                </tr>
              </thead>
              <tbody>
                {rows.map((r, i) => (
                  <tr key={i} className="border-b last:border-0" data-testid="cb-index-row">
                    <td className="py-1 pr-2">{r.tab}</td>
                    <td className="py-1 pr-2">{r.section}</td>
                    <td className="py-1 pr-2">{r.title}</td>
                    <td className="py-1 pr-2">{r.exhibit ?? '—'}</td>
                    <td className="py-1 whitespace-nowrap">{r.page_start}–{r.page_end}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
      </CardContent>
    </Card>
  )
}
