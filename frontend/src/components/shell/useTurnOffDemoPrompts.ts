// Turning the demonstration prompts off, from the banner or the guided demo:
// the tour hides at once, and the choice is stored in the settings until the
// settings page shows the prompts again.
import { useCallback } from 'react'
import { toast } from 'sonner'
import { hideDemoCoach } from '../../lib/demoCoach'
import { failToast } from '../../lib/failToast'
import { withDemoUiHidden } from '../../lib/settings'
import { useAppSettings } from '../../providers/SettingsProvider'

/** `said`: the toast once the choice is stored; `saving` while any settings save is under way. */
export function useTurnOffDemoPrompts(said: string): { turnOff: () => Promise<void>; saving: boolean } {
  const { updateSettings, saving } = useAppSettings()
  const turnOff = useCallback(async () => {
    hideDemoCoach()
    try {
      await updateSettings((s) => withDemoUiHidden(s, true))
      toast.success(said)
    } catch (err) {
      failToast('Could not turn off demo UI', err)
    }
  }, [updateSettings, said])
  return { turnOff, saving }
}
