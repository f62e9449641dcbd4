// Reads that never answer with a copy older than a save already made.
//
// The back end serves reads beside its writer, each from what was stored
// when it began, so a read of a record that began before a save of it was
// stored can answer after the save with the copy from before it; laid over
// the screen, that copy takes back what the user typed, and the next save,
// made from the screen, stores it so. A fence per record is passed by its
// saves and its reads: a read waits while a save runs, and one that a save
// began beside is made again once the saves are done. Each copy a read
// answers is stamped with the number of saves it includes (`stampOf`), so a
// screen can tell a copy that holds a given save from one read before it.
import { replaceEqualDeep } from '@tanstack/react-query'

export interface WriteFence {
  /** Runs a save through the fence; `run` gets the save's number (1, 2, ...) before it goes out. */
  write<T>(run: (save: number) => Promise<T>): Promise<T>
  /** Runs a read that no save runs beside; its answer (when an object) is stamped with the saves it includes. */
  read<T>(run: () => Promise<T>): Promise<T>
}

const stamps = new WeakMap<object, number>()

/** The number of saves a copy read through a fence includes (0 for a copy not read through one). */
export function stampOf(copy: unknown): number {
  return typeof copy === 'object' && copy !== null ? (stamps.get(copy) ?? 0) : 0
}

function stamp(copy: unknown, saves: number) {
  if (typeof copy === 'object' && copy !== null) stamps.set(copy, Math.max(saves, stamps.get(copy) ?? 0))
}

/**
 * The query cache's sharing of unchanged parts between an old copy and a new
 * one, keeping the new copy's stamp on what the cache holds (the old copy
 * itself when nothing changed). For a query whose reads go through a fence.
 */
export function keepStamps(old: unknown, next: unknown): unknown {
  const shared = replaceEqualDeep(old, next)
  stamp(shared, stampOf(next))
  return shared
}

function makeFence(): WriteFence {
  let started = 0
  let running = 0
  let waiting: (() => void)[] = []
  return {
    async write(run) {
      const save = ++started
      running++
      try {
        return await run(save)
      } finally {
        running--
        if (!running) {
          const go = waiting
          waiting = []
          go.forEach((resume) => resume())
        }
      }
    },
    async read(run) {
      for (;;) {
        if (running) {
          await new Promise<void>((resume) => waiting.push(resume))
          continue
        }
        const before = started
        const answer = await run()
        // No save ran beside it: it holds every save made before it began.
        if (started === before) {
          stamp(answer, before)
          return answer
        }
      }
    },
  }
}

const fences = new Map<string, WriteFence>()

/** The fence of one record, shared by every screen that reads or saves it (`name` names the record). */
export function fenceFor(name: string): WriteFence {
  let fence = fences.get(name)
  if (!fence) {
    fence = makeFence()
    fences.set(name, fence)
  }
  return fence
}
