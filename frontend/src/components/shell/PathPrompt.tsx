// The dialog that answers `askForPath` (a plain browser's stand-in for the
// native folder and save dialogs): one field for the full path.
import { useEffect, useState } from 'react'
import { Button } from '../ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '../ui/dialog'
import { Input, Label } from '../ui/input'
import { typedPathProblem, usePendingPathRequest } from '../../lib/pathPrompt'

export function PathPrompt() {
  const request = usePendingPathRequest()
  const [text, setText] = useState('')
  const [problem, setProblem] = useState<string | null>(null)
  useEffect(() => {
    setText(request?.initial ?? '')
    setProblem(null)
  }, [request?.id]) // eslint-disable-line react-hooks/exhaustive-deps
  if (!request) return null

  const confirm = () => {
    const why = typedPathProblem(text)
    if (why) setProblem(why)
    else request.answer(text)
  }
  return (
    <Dialog open onOpenChange={(open) => !open && request.answer(null)}>
      <DialogContent data-testid="path-prompt">
        <DialogHeader>
          <DialogTitle>{request.title}</DialogTitle>
          <DialogDescription>{request.description}</DialogDescription>
        </DialogHeader>
        <form className="grid gap-1.5" onSubmit={(e) => { e.preventDefault(); confirm() }}>
          <Label htmlFor="typed-path">{request.label}</Label>
          <Input id="typed-path" className="font-mono" autoFocus value={text} aria-invalid={problem ? true : undefined} aria-describedby={problem ? 'typed-path-problem' : undefined}
            onChange={(e) => { setText(e.target.value); setProblem(null) }} />
          {problem && <p id="typed-path-problem" role="alert" className="text-sm text-destructive">{problem}</p>}
        </form>
        <DialogFooter>
          <Button variant="outline" onClick={() => request.answer(null)}>Cancel</Button>
          <Button onClick={confirm}>{request.confirmLabel}</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
