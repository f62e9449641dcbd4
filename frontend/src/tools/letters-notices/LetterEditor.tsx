// The rich-text area letters are drafted in: bold and italic on the
// selection, and the area's HTML handed back after every edit.
import { useEffect, useRef } from 'react'
import { Bold, Italic } from 'lucide-react'
import { Button } from '../../components/ui/button'

export function LetterEditor({ value, onChange, minHeight = 200, label = 'Letter text' }: { value: string; onChange: (html: string) => void; minHeight?: number; label?: string }) {
  const area = useRef<HTMLDivElement>(null)
  // The area is written only when the draft changed from outside, so the caret stays where the user is typing.
  useEffect(() => {
    if (area.current && area.current.innerHTML !== value) area.current.innerHTML = value
  }, [value])
  const emit = () => {
    if (area.current) onChange(area.current.innerHTML)
  }
  const format = (command: 'bold' | 'italic') => {
    area.current?.focus()
    document.execCommand(command)
    emit()
  }
  return (
    <div className="rounded-md border">
      <div role="toolbar" aria-label="Formatting" className="flex gap-1 border-b p-1">
        <Button size="icon" variant="ghost" aria-label="Bold" onMouseDown={(e) => e.preventDefault()} onClick={() => format('bold')}><Bold aria-hidden="true" /></Button>
        <Button size="icon" variant="ghost" aria-label="Italic" onMouseDown={(e) => e.preventDefault()} onClick={() => format('italic')}><Italic aria-hidden="true" /></Button>
      </div>
      <div
        ref={area}
        role="textbox"
        aria-multiline="true"
        aria-label={label}
        contentEditable
        suppressContentEditableWarning
        data-testid="letter-editor"
        className="prose max-w-none p-3 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
        style={{ minHeight }}
        onInput={emit}
      />
    </div>
  )
}
