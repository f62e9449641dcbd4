// A small rich-text editor for document drafts: the text is HTML (paragraphs,
// line breaks, bold, italic) as the template tools' back ends read it. The
// content is set from `value` only when `resetKey` changes, so typing never
// fights the caret.
import { useEffect, useRef } from 'react'
import { Bold, Italic } from 'lucide-react'
import { Button } from '../ui/button'
import { cn } from '../../lib/cn'

export default function RichTextEditor({ value, resetKey, onChange, label, className }: {
  value: string
  /** Changing it replaces the content with `value` (another template chosen, say). */
  resetKey: string
  onChange: (html: string) => void
  label: string
  className?: string
}) {
  const box = useRef<HTMLDivElement>(null)
  useEffect(() => {
    if (box.current) box.current.innerHTML = value
  }, [resetKey]) // eslint-disable-line react-hooks/exhaustive-deps

  const format = (command: 'bold' | 'italic') => {
    box.current?.focus()
    document.execCommand(command)
    if (box.current) onChange(box.current.innerHTML)
  }

  return (
    <div className="rounded-md border">
      <div className="flex gap-1 border-b p-1" role="toolbar" aria-label={`${label} formatting`}>
        <Button size="sm" variant="ghost" aria-label="Bold" onMouseDown={(e) => e.preventDefault()} onClick={() => format('bold')}><Bold aria-hidden="true" /></Button>
        <Button size="sm" variant="ghost" aria-label="Italic" onMouseDown={(e) => e.preventDefault()} onClick={() => format('italic')}><Italic aria-hidden="true" /></Button>
      </div>
      <div
        ref={box}
        role="textbox"
        aria-multiline="true"
        aria-label={label}
        contentEditable
        suppressContentEditableWarning
        className={cn('min-h-40 whitespace-pre-wrap p-3 text-sm focus-visible:outline focus-visible:outline-2', className)}
        onInput={(e) => onChange((e.target as HTMLDivElement).innerHTML)}
      />
    </div>
  )
}
