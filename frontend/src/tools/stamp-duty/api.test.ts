import { beforeEach, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('../../api/bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import type { CalculationInput, StampDutyDetail, StampDutySettings } from './api'
import * as sd from './api'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

const input = { consideration: 1 } as CalculationInput
const detail = { matter_id: 'm' } as StampDutyDetail
const settings = { bank_name: 'B' } as StampDutySettings

it.each<[string, () => Promise<unknown>, unknown[]]>([
  ['getDetail', () => sd.getDetail('m'), ['sd_get_detail', { matterId: 'm' }]],
  ['saveDetail', () => sd.saveDetail(detail), ['sd_save_detail', { detail }]],
  ['loadSampleData', () => sd.loadSampleData('m'), ['sd_load_sample_data', { matterId: 'm' }]],
  ['getRateTable', () => sd.getRateTable(), ['sd_get_rate_table', {}]],
  ['calculate without a date', () => sd.calculate(input), ['sd_calculate', { input, executionDate: null }]],
  ['calculate with a date', () => sd.calculate(input, '2026-03-01'), ['sd_calculate', { input, executionDate: '2026-03-01' }]],
  ['compareScenarios', () => sd.compareScenarios([input]), ['sd_compare_scenarios', { inputs: [input], executionDate: null }]],
  ['getMatterContext', () => sd.getMatterContext('m'), ['sd_get_matter_context', { matterId: 'm' }]],
  ['getSettings', () => sd.getSettings(), ['sd_get_settings', {}]],
  ['saveSettings', () => sd.saveSettings(settings), ['sd_save_settings', { settings }]],
  ['exportZip', () => sd.exportZip('m'), ['sd_export_zip', { matterId: 'm' }]],
  ['getDefaultExportsPath', () => sd.getDefaultExportsPath(), ['sd_get_default_exports_path', {}]],
])('%s sends its command with exactly these arguments', async (_name, call, expected) => {
  await call()
  expect(invoke.mock.calls).toEqual([expected])
})
