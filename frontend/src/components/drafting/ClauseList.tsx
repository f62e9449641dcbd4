// The will's own clauses as the wizard edits them. A clause is added only
// once it has words: an empty one, or one of spaces, would print in the will
// as a bare number.
import { useState } from 'react'
import { Button } from '../ui/button'
import { Field, Textarea } from '../ui/input'
import { RemoveButton } from './parts'

export function ClauseList({ id, clauses, onChange }: { id: string; clauses: string[]; onChange: (next: string[]) => void }) {
  const [draft, setDraft] = useState('')
  const words = draft.trim()
  function add() {
    if (!words) return
    onChange([...clauses, words])
    setDraft('')
  }
  return (
    <div className="space-y-2">
      <p className="text-sm font-medium">Will clauses</p>
      {clauses.length === 0 && <p className="text-sm text-muted-foreground">No additional clauses.</p>}
      {clauses.map((c, i) => (
        <div key={i} className="flex items-start gap-2">
          <Textarea aria-label={`Clause ${i + 1}`} value={c} placeholder={`Clause ${i + 1}`}
            onChange={(e) => onChange(clauses.map((y, j) => (j === i ? e.target.value : y)))} />
          <RemoveButton label={`Remove clause ${i + 1}`} onClick={() => onChange(clauses.filter((_, j) => j !== i))} />
        </div>
      ))}
      <Field id={id} label="New clause">
        <Textarea id={id} value={draft} placeholder="Type the clause, then add it" onChange={(e) => setDraft(e.target.value)} />
      </Field>
      <Button variant="outline" disabled={!words} onClick={add}>Add clause</Button>
    </div>
  )
}
