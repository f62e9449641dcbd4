// For tests of "today": what `read` gives with the clock stopped at `instant`
// and the machine's zone set to Dublin, where just after midnight the day is
// a day ahead of UTC. The zone and the real clock are put back afterwards.
import { vi } from 'vitest'

export function inDublinAt<T>(instant: string, read: () => T): T {
  const zone = process.env.TZ
  process.env.TZ = 'Europe/Dublin'
  vi.useFakeTimers()
  try {
    vi.setSystemTime(new Date(instant))
    return read()
  } finally {
    vi.useRealTimers()
    if (zone === undefined) delete process.env.TZ
    else process.env.TZ = zone
  }
}
