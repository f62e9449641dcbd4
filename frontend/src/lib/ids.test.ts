import { afterEach, describe, expect, it, vi } from 'vitest'
import { newId } from './ids'

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/

describe('newId', () => {
  afterEach(() => vi.unstubAllGlobals())

  it.each([
    ['with crypto.randomUUID', () => {}],
    ['without crypto.randomUUID', () => {
      const real = globalThis.crypto
      vi.stubGlobal('crypto', { getRandomValues: real.getRandomValues.bind(real) })
    }],
  ])('%s gives distinct lower-case version-4 UUIDs', (_how, setUp) => {
    setUp()
    const ids = Array.from({ length: 500 }, () => newId())
    for (const id of ids) expect(id).toMatch(UUID_V4)
    expect(new Set(ids).size).toBe(ids.length)
  })
})
