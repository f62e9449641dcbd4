// The one rich-text editor of document drafts: bold and italic on the
// selection (and, where a screen asks, bulleted and numbered lists), every
// edit handed up as the area's HTML (paragraphs, line breaks, bold, italic,
// lists, as the template tools' back ends read it). The area is
// rewritten only when `value` differs from what it last handed up (another
// template chosen, a field inserted, a stored draft arrived), so typing
// never fights the caret.
import { useEffect, useRef } from 'react'
import { Bold, Italic, List, ListOrdered } from 'lucide-react'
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
  /** Offer bulleted and numbered lists beside bold and italic. */
  lists?: boolean
  /** Shown in the empty area. */
  placeholder?: string
}

export default function RichTextEditor({ value, onChange, label, minHeight = 200, className, testId, lists = false, placeholder }: RichTextEditorProps) {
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
  const format = (command: 'bold' | 'italic' | 'insertUnorderedList' | 'insertOrderedList') => {
    area.current?.focus()
    document.execCommand(command)
    emit()
  }

  return (
    <div className="rounded-md border">
      <div className="flex gap-1 border-b p-1" role="toolbar" aria-label={`${label} formatting`}>
        <Button type="button" size="sm" variant="ghost" aria-label="Bold" onMouseDown={(e) => e.preventDefault()} onClick={() => format('bold')}><Bold aria-hidden="true" /></Button>
        <Button type="button" size="sm" variant="ghost" aria-label="Italic" onMouseDown={(e) => e.preventDefault()} onClick={() => format('italic')}><Italic aria-hidden="true" /></Button>
        {lists && <>
          <Button type="button" size="sm" variant="ghost" aria-label="Bulleted list" onMouseDown={(e) => e.preventDefault()} onClick={() => format('insertUnorderedList')}><List aria-hidden="true" /></Button>
          <Button type="button" size="sm" variant="ghost" aria-label="Numbered list" onMouseDown={(e) => e.preventDefault()} onClick={() => format('insertOrderedList')}><ListOrdered aria-hidden="true" /></Button>
        </>}
      </div>
      <div
        ref={area}
        role="textbox"
        aria-multiline="true"
        aria-label={label}
        aria-placeholder={placeholder}
        data-placeholder={placeholder}
        contentEditable
        suppressContentEditableWarning
        data-testid={testId}
        className={cn('prose max-w-none p-3 text-sm whitespace-pre-wrap empty:before:text-muted-foreground empty:before:content-[attr(data-placeholder)] [&_ul]:list-disc [&_ul]:pl-5 [&_ol]:list-decimal [&_ol]:pl-5 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring', className)}
        style={{ minHeight }}
        onInput={emit}
      />
    </div>
  )
}
