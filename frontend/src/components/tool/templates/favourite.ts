import { failToast, type FailWording } from '../../../lib/failToast'

/** What a star the back end could not store says, on every library that tells it. */
export const FAVOURITE_FAILED = 'Failed to update favourite'

/**
 * Stars or unstars a template for the signed-in profile, then reads the
 * library again; without a profile nothing is asked. A star that could not be
 * stored (the template's row gone, say) is always told, in the tool's own
 * wording, and the library is left as it was: a silent failure would leave
 * the user believing the star was kept.
 */
export async function toggleStar(
  profileId: string | null | undefined,
  templateId: string,
  toggle: (profileId: string, templateId: string) => Promise<unknown>,
  reload: () => Promise<unknown>,
  wording: FailWording | undefined,
): Promise<void> {
  if (!profileId) return
  try {
    await toggle(profileId, templateId)
  } catch (err) {
    failToast(FAVOURITE_FAILED, err, wording)
    return
  }
  await reload()
}
