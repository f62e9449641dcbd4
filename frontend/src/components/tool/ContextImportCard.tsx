// One offer of facts another tool of the matter has published, with the
// button that imports it. Every tool's overview shows its offers this way;
// the tool says which lines it adds, what the import does and how the button
// and the frame look beside its own cards.
import type { ReactNode } from 'react'
import { Badge } from '../ui/badge'
import { Button, type ButtonProps } from '../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { blankAsNull } from '../../lib/blankAsNull'
import { sourceToolName } from '../../lib/sourceToolName'

/** A line of the card, "label: text"; false or null leaves it out. */
export type ContextImportLine = readonly [label: string, text: string] | false | null | undefined

export interface ContextImportCardProps {
  /** The tool that published the offer. */
  sourceTool: string
  propertyAddress?: string | null
  reference?: string | null
  /** Shown as "Vendor(s)" and "Purchaser(s)" when any. */
  sellers?: readonly string[]
  buyers?: readonly string[]
  /** The tool's own lines after the parties. */
  lines?: readonly ContextImportLine[]
  folios?: readonly string[]
  folioBadge?: 'outline' | 'secondary'
  /** What the tool adds under the folios, above the button. */
  children?: ReactNode
  importing: boolean
  /** The button can be held while another import of the screen runs. */
  disabled?: boolean
  onImport: () => void
  button?: Pick<ButtonProps, 'size' | 'variant' | 'className'>
  /** A card of its own, or a bordered box inside the tool's own card. */
  frame?: 'card' | 'box'
  testId: string
}

export function ContextImportCard({ sourceTool, propertyAddress, reference, sellers = [], buyers = [], lines = [], folios = [], folioBadge = 'outline',
  children, importing, disabled = importing, onImport, button, frame = 'card', testId }: ContextImportCardProps) {
  const name = sourceToolName(sourceTool)
  const title = `Import from ${name}`
  const shown: ContextImportLine[] = [
    !!propertyAddress && ['Property', propertyAddress],
    blankAsNull(reference) != null && ['Reference', reference ?? ''],
    sellers.length > 0 && ['Vendor(s)', sellers.join(', ')],
    buyers.length > 0 && ['Purchaser(s)', buyers.join(', ')],
    ...lines,
  ]
  const body = (
    <>
      {shown.map((l) => l && <p key={l[0]}>{l[0]}: {l[1]}</p>)}
      {/* By place: a tool can name one folio twice. */}
      {folios.length > 0 && <p className="flex flex-wrap gap-1">{folios.map((f, i) => <Badge key={i} variant={folioBadge}>{f}</Badge>)}</p>}
      {children}
      <Button {...button} disabled={disabled} onClick={onImport}>{importing ? 'Importing…' : title}</Button>
    </>
  )
  if (frame === 'box') {
    return (
      <div className="space-y-1 rounded-md border p-3" data-testid={testId}>
        <p className="font-medium">{title}</p>
        {body}
      </div>
    )
  }
  return (
    <Card data-testid={testId}>
      <CardHeader><CardTitle className="text-base">{title}</CardTitle></CardHeader>
      <CardContent className="space-y-1 text-sm">{body}</CardContent>
    </Card>
  )
}
