// Small pieces the will drafter's tabs share.
import { useEffect, useState } from 'react'
import { Trash2 } from 'lucide-react'
import { Button } from '../ui/button'
import { Field, Input } from '../ui/input'
import { splitList } from './model'

/**
 * A list typed as comma-separated text: the list is stored as the text reads,
 * and the text is kept as typed (a trailing comma included) until the stored
 * list changes from elsewhere, a restore say.
 */
export function ListField({ id, label, value, onChange, placeholder }: { id: string; label: string; value: string[]; onChange: (v: string[]) => void; placeholder?: string }) {
  const [text, setText] = useState(() => value.join(', '))
  const joined = JSON.stringify(value)
  useEffect(() => {
    setText((t) => (JSON.stringify(splitList(t)) === joined ? t : value.join(', ')))
  }, [joined]) // eslint-disable-line react-hooks/exhaustive-deps
  return (
    <Field id={id} label={label}>
      <Input id={id} value={text} placeholder={placeholder} onChange={(e) => { setText(e.target.value); onChange(splitList(e.target.value)) }} />
    </Field>
  )
}

/** The bin button that takes one entry out of a list. */
export function RemoveButton({ label, onClick }: { label: string; onClick: () => void }) {
  return <Button variant="ghost" size="icon" aria-label={label} onClick={onClick}><Trash2 aria-hidden="true" className="size-4" /></Button>
}
