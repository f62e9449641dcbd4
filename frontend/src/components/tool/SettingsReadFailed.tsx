// A tool's settings page whose settings could not be read: said so with the
// reason and "Try again", never left on "Loading…" or shown as the defaults
// (a save from those would write them over the firm's own). A tool whose
// screens never show the back end's words leaves the reason out.
import { Button } from '../ui/button'
import { errorText } from '../../lib/errorText'

export function SettingsReadFailed({ error, onRetry, testId, withReason = true }: { error: unknown; onRetry: () => void; testId: string; withReason?: boolean }) {
  return (
    <div className="space-y-2 p-4 text-sm" role="alert" data-testid={testId}>
      <p className="text-destructive">Failed to load settings</p>
      {withReason && <p className="text-muted-foreground">{errorText(error, 'The settings could not be read.')}</p>}
      <Button type="button" size="sm" variant="outline" onClick={onRetry}>Try again</Button>
    </div>
  )
}
