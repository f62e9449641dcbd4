// The one rich-text editor of document drafts: bold and italic on the
// selection, every edit handed up as the area's HTML (paragraphs, line breaks,
// bold, italic, as the template tools' back ends read it). The area is
// rewritten only when `value` differs from what it last handed up (another
// template chosen, a field inserted, a stored draft arrived), so typing
// never fights the caret.
import { useEffect, useRef } from 'react'
import { Bold, Italic } from 'lucide-react'
import { cn } from '../../../lib/cn'
import { Button } from '../../ui/button'

export interface RichTextEditorProps {
  /** The draft as HTML. */
  value: string
  /** Called with the area's HTML after every edit. */
  onChange: (html: string) => void
  /** The accessible name of the text area; the toolbar is named "<label> formatting". */
  label: string
  /** The area's least height in pixels (default 200). */
  minHeight?: number
  className?: string
  /** The text area's test id. */
  testId?: string
}

export default function RichTextEditor({ value, onChange, label, minHeight = 200, className, testId }: RichTextEditorProps) {
  const area = useRef<HTMLDivElement>(null)
  // The HTML the area holds as far as the page knows: what was written into it or handed up from it.
  const shown = useRef<string | null>(null)
  useEffect(() => {
    if (area.current && value !== shown.current) {
      area.current.innerHTML = value
      shown.current = value
    }
  }, [value])

  const emit = () => {
    if (!area.current) return
    shown.current = area.current.innerHTML
    onChange(shown.current)
  }
  const format = (command: 'bold' | 'italic') => {
    area.current?.focus()
    document.execCommand(command)
    emit()
  }

  return (
    <div className="rounded-md border">
      <div className="flex gap-1 border-b p-1" role="toolbar" aria-label={`${label} formatting`}>
        <Button type="button" size="sm" variant="ghost" aria-label="Bold" onMouseDown={(e) => e.preventDefault()} onClick={() => format('bold')}><Bold aria-hidden="true" /></Button>
        <Button type="button" size="sm" variant="ghost" aria-label="Italic" onMouseDown={(e) => e.preventDefault()} onClick={() => format('italic')}><Italic aria-hidden="true" /></Button>
      </div>
      <div
        ref={area}
        role="textbox"
        aria-multiline="true"
        aria-label={label}
        contentEditable
        suppressContentEditableWarning
        data-testid={testId}
        className={cn('prose max-w-none p-3 text-sm whitespace-pre-wrap focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring', className)}
        style={{ minHeight }}
        onInput={emit}
      />
    </div>
  )
}
