// What the title investigation workspace hands each of its tabs.
import type { RegisterTabProps } from '../../components/defectRegister/kit'
import type { TdrDetail } from './api'

export type TabProps = RegisterTabProps<TdrDetail>
