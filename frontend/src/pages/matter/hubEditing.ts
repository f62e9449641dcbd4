// What the matter hub hands its panels and tabs for editing the matter. It
// lives apart from the hub page so the panels and the page import it, not
// one another.
import type { MatterHub, UpdateMatterInput } from '../../api/matters'

export interface IdentityDrafts {
  title: string
  reference: string
  clientName: string
}

/** How a save ended; a failure carries the back end's reason (already shown as a toast). */
export type SaveOutcome = { ok: true } | { ok: false; error: string }

export interface HubEditing {
  saveMatter: (patch: UpdateMatterInput) => Promise<SaveOutcome>
  saveIdentity: () => Promise<SaveOutcome>
  drafts: IdentityDrafts
  setDrafts: (d: IdentityDrafts) => void
  setHub: (h: MatterHub) => void
  saving: boolean
}
