// Asking before the demonstration data goes into a folder that holds a real
// firm: what the folder holds and what the load would add, in the words the
// back end refuses an unconfirmed load with.
import type { RealFirmInFolder } from '../api/showcase'

export const demoFirmName = 'Kesterby & Partners Solicitors'

/** "Brennan & Co Solicitors and 2 matters of its own", "a firm's 1 matter of its own". */
export function realFirmHolds(firm: RealFirmInFolder): string {
  const name = firm.firm_name?.trim() ?? ''
  const count = firm.matter_count
  const matters = count > 0 ? `${count} ${count === 1 ? 'matter' : 'matters'} of its own` : ''
  if (name && matters) return `${name} and ${matters}`
  return name || `a firm's ${matters}`
}

/** The question's title and text. */
export function demoLoadQuestion(firm: RealFirmInFolder): { title: string; description: string } {
  return {
    title: 'Load the demonstration data into this firm\'s folder?',
    description: `This data folder holds ${realFirmHolds(firm)}. Loading the demonstration data adds eleven demonstration matters (DEMO-01 to DEMO-11) and the demonstration firm's templates, whose letterhead (${demoFirmName}) would then head this firm's letters.`,
  }
}
