// The question asked before the demonstration data goes into a folder that
// holds a real firm: what the folder holds, and what the load adds (the
// eleven matters and the demonstration firm's templates, whose letterhead
// would head the firm's letters). The back end refuses the load without it.
import { useCallback, useState, type ReactNode } from 'react'
import type { RealFirmInFolder } from '../../api/showcase'
import { demoLoadQuestion } from '../../lib/demoLoad'
import type { AskDemoLoad } from '../../lib/useShowcase'
import { ConfirmDialog } from '../common'

/** `ask` resolves with the user's answer; `question` is the dialog to render. */
export function useDemoLoadQuestion(): { ask: AskDemoLoad; question: ReactNode } {
  const [asking, setAsking] = useState<{ firm: RealFirmInFolder; answer: (yes: boolean) => void } | null>(null)
  const ask = useCallback<AskDemoLoad>((firm) => new Promise<boolean>((answer) => setAsking({ firm, answer })), [])
  const done = (yes: boolean) => {
    asking?.answer(yes)
    setAsking(null)
  }
  const words = asking ? demoLoadQuestion(asking.firm) : null
  const question = asking && words ? (
    <ConfirmDialog open onOpenChange={(open) => { if (!open) done(false) }} title={words.title} description={words.description}
      confirmLabel="Load demonstration data" onConfirm={() => done(true)} />
  ) : null
  return { ask, question }
}
