// The draft editor of the generate tab: bold and italic on the selection,
// every edit handed up as the area's HTML. The area is rewritten only when
// the draft changes from outside (a template picked, a field inserted), so
// typing keeps the caret where it is.
import { useEffect, useRef } from 'react'
import { Bold, Italic } from 'lucide-react'
import { Button } from '../../components/ui/button'

export default function RichTextEditor({ value, onChange, minHeight = 200, label }: {
  value: string
  onChange: (html: string) => void
  minHeight?: number
  label: string
}) {
  const area = useRef<HTMLDivElement>(null)
  const last = useRef<string | null>(null)
  useEffect(() => {
    if (area.current && value !== last.current) {
      area.current.innerHTML = value
      last.current = value
    }
  }, [value])
  const command = (name: 'bold' | 'italic') => {
    document.execCommand(name)
    if (area.current) {
      last.current = area.current.innerHTML
      onChange(last.current)
    }
  }
  return (
    <div className="rounded-md border">
      <div className="flex gap-1 border-b p-1" role="toolbar" aria-label="Formatting">
        <Button type="button" variant="ghost" size="sm" aria-label="Bold" onMouseDown={(e) => e.preventDefault()} onClick={() => command('bold')}><Bold className="size-4" /></Button>
        <Button type="button" variant="ghost" size="sm" aria-label="Italic" onMouseDown={(e) => e.preventDefault()} onClick={() => command('italic')}><Italic className="size-4" /></Button>
      </div>
      <div
        ref={area}
        role="textbox"
        aria-multiline="true"
        aria-label={label}
        contentEditable
        suppressContentEditableWarning
        className="prose max-w-none p-3 text-sm focus:outline-none"
        style={{ minHeight }}
        onInput={(e) => {
          last.current = (e.target as HTMLDivElement).innerHTML
          onChange(last.current)
        }}
      />
    </div>
  )
}
