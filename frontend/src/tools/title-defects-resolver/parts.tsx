// Small pieces the title defects screens share, bound to the tool's register.
import { Disclaimer as RegisterDisclaimer } from '../../components/defectRegister/parts'
import { tdrKit } from './kit'

export { RiskBadge } from '../../components/defectRegister/parts'

export function Disclaimer() {
  return <RegisterDisclaimer kit={tdrKit} />
}
