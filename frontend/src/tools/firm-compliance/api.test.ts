import { beforeEach, describe, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('../../api/bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import * as compliance from './api'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
})

describe('firm compliance wrappers send the exact argument objects', () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ['firmComplianceUpsert', () => compliance.firmComplianceUpsert({ title: 'T', category: 'cpd', status: 'open' }), 'firm_compliance_upsert', { input: { title: 'T', category: 'cpd', status: 'open' } }],
    ['firmComplianceDelete', () => compliance.firmComplianceDelete('c1'), 'firm_compliance_delete', { id: 'c1' }],
  ])('%s', async (_name, call, command, args) => {
    await call()
    expect(invoke).toHaveBeenCalledTimes(1)
    expect(invoke.mock.calls[0]).toEqual([command, args])
  })
})
