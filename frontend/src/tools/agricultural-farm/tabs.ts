// What the farm workspace hands each of its tabs.
import type { RegisterTabProps } from '../../components/defectRegister/kit'
import type { AftDetail } from './api'

export type TabProps = RegisterTabProps<AftDetail>
