// Small pieces the farm screens share, bound to the farm's register.
import { Disclaimer as RegisterDisclaimer, runDetection as registerDetection, tabHref as registerHref } from '../../components/defectRegister/parts'
import type { RegisterTabProps } from '../../components/defectRegister/kit'
import type { DetectionResult } from './api'
import { farmKit } from './kit'

export { RiskBadge } from '../../components/defectRegister/parts'

export function Disclaimer() {
  return <RegisterDisclaimer kit={farmKit} />
}

export const tabHref = (matterId: string, sub: string) => registerHref(farmKit, matterId, sub)

/** Runs detection, reads the record again and says what it found; a failure shows the action's own text. */
export const runDetection = (props: Pick<RegisterTabProps, 'matterId' | 'reload' | 'saveWaitingEdit'>, message: (r: DetectionResult) => string) =>
  registerDetection(farmKit, props, message)
