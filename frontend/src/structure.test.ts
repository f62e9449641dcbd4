// How the front end is put together, read from its sources: screens reach the
// back end only through declared wrappers, every wrapper sits where the
// wrapper contract test finds it, a tool's registration loads none of its
// screens (so the registry never pulls in a page), no module imports itself
// round a cycle, imports point down (nothing below the pages imports a page),
// and the shell reaches a tool only through the tool registry.
import { describe, expect, it } from 'vitest'

const sources = import.meta.glob<string>(['./**/*.ts', './**/*.tsx', '!./**/*.test.ts', '!./**/*.test.tsx'], { query: '?raw', import: 'default', eager: true })
const files = Object.entries(sources).map(([path, text]) => ({ path: path.replace(/^\.\//, ''), text }))

/** The modules a file imports statically (`import … from 'x'`, `export … from 'x'`). */
function staticImports(text: string): string[] {
  return [...text.matchAll(/^\s*(?:import|export)\s[^'"]*?from\s+'([^']+)'/gm)].map((m) => m[1])
}

/**
 * Every module a file names: static imports and re-exports (type-only ones
 * too: they tie the files together as much for a reader) and dynamic `import()`s.
 */
function allImports(text: string): string[] {
  const found = [
    ...text.matchAll(/^\s*(?:import|export)\s[^'"]*?from\s+'([^']+)'/gm),
    ...text.matchAll(/\bimport\(\s*'([^']+)'\s*\)/g),
  ]
  return found.map((m) => m[1])
}

/** The file a relative import names among `paths` (as "dir/file.ts"), or null for a package or a file that is not a source. */
function resolveImport(from: string, spec: string, paths: ReadonlySet<string>): string | null {
  if (!spec.startsWith('.')) return null
  const parts = from.split('/').slice(0, -1)
  for (const step of spec.split('/')) {
    if (step === '..') parts.pop()
    else if (step !== '.') parts.push(step)
  }
  const base = parts.join('/')
  for (const candidate of [base, `${base}.ts`, `${base}.tsx`, `${base}/index.ts`, `${base}/index.tsx`]) if (paths.has(candidate)) return candidate
  return null
}

/** Which source files each file imports (see `allImports`). */
function importGraph(sourceFiles: readonly { path: string; text: string }[]): Map<string, string[]> {
  const paths = new Set(sourceFiles.map((f) => f.path))
  const graph = new Map<string, string[]>()
  for (const f of sourceFiles) {
    const targets = allImports(f.text).map((spec) => resolveImport(f.path, spec, paths)).filter((t): t is string => t !== null)
    graph.set(f.path, [...new Set(targets)])
  }
  return graph
}

/** The import cycles of a graph: each group of files that reach one another, sorted (Tarjan's strongly connected components). */
function importCycles(graph: ReadonlyMap<string, readonly string[]>): string[][] {
  let next = 0
  const index = new Map<string, number>()
  const low = new Map<string, number>()
  const stack: string[] = []
  const onStack = new Set<string>()
  const cycles: string[][] = []
  const visit = (v: string) => {
    index.set(v, next)
    low.set(v, next)
    next += 1
    stack.push(v)
    onStack.add(v)
    for (const w of graph.get(v) ?? []) {
      if (!index.has(w)) {
        visit(w)
        low.set(v, Math.min(low.get(v)!, low.get(w)!))
      } else if (onStack.has(w)) {
        low.set(v, Math.min(low.get(v)!, index.get(w)!))
      }
    }
    if (low.get(v) === index.get(v)) {
      const group: string[] = []
      let w: string
      do {
        w = stack.pop()!
        onStack.delete(w)
        group.push(w)
      } while (w !== v)
      if (group.length > 1 || (graph.get(v) ?? []).includes(v)) cycles.push(group.sort())
    }
  }
  for (const v of [...graph.keys()].sort()) if (!index.has(v)) visit(v)
  return cycles
}

/** The imports from a file in `from` to a file in `to` (top-level folders, or a file at the top). */
function importsBetween(graph: ReadonlyMap<string, readonly string[]>, from: (path: string) => boolean, to: (path: string) => boolean): string[] {
  return [...graph].flatMap(([file, targets]) => (from(file) ? targets.filter(to).map((t) => `${file} -> ${t}`) : []))
}

const under = (...folders: string[]) => (path: string) => folders.some((f) => path.startsWith(`${f}/`))

const isWrapperFile = (path: string) => /^api\/[^/]+\.ts$/.test(path) || /^tools\/[^/]+\/api\.ts$/.test(path)

describe('the front end is put together as its conventions say', () => {
  it('finds the sources', () => {
    expect(files.some((f) => f.path === 'lib/tools.ts')).toBe(true)
  })

  it('calls the bridge only from its own module and the command helper', () => {
    const offenders = files.filter((f) => /\bbridgeCore\.invoke\b/.test(f.text) && f.path !== 'api/bridge.ts' && f.path !== 'api/command.ts')
    expect(offenders.map((f) => f.path)).toEqual([])
    const outsideApi = files.filter((f) => !f.path.startsWith('api/') && /\bbridgeCore\b/.test(f.text))
    expect(outsideApi.map((f) => f.path)).toEqual([])
  })

  it('writes money in one form: only lib/money.ts formats a currency', () => {
    const formatting = files.filter((f) => /style:\s*'currency'/.test(f.text) && f.path !== 'lib/money.ts')
    expect(formatting.map((f) => f.path)).toEqual([])
  })

  it('declares commands only in src/api/<area>.ts and src/tools/<tool>/api.ts', () => {
    const declaring = files.filter((f) => staticImports(f.text).some((m) => /(^|\/)api\/command$|^\.\/command$/.test(m)) && /\bcommand\(/.test(f.text))
    expect(declaring.filter((f) => !isWrapperFile(f.path)).map((f) => f.path)).toEqual([])
  })

  it('keeps each tool registration free of static imports of its screens', () => {
    const registrations = files.filter((f) => /^tools\/[^/]+\/index\.ts$/.test(f.path))
    expect(registrations.length).toBeGreaterThan(0)
    for (const r of registrations) {
      for (const m of staticImports(r.text)) expect(['lucide-react', '../../lib/toolDefinition'], `${r.path} imports ${m}`).toContain(m)
    }
  })

  it('keeps the registry free of static imports of pages and tool folders', () => {
    for (const path of ['lib/tools.ts', 'lib/toolDefinition.ts']) {
      const text = files.find((f) => f.path === path)!.text
      for (const m of staticImports(text)) expect(m, `${path} imports ${m}`).not.toMatch(/pages\/|tools\/|components\//)
    }
  })

  it('lets the shell reach a tool only through the tool registry, never a file of its folder', () => {
    expect(importsBetween(graph, (p) => !p.startsWith('tools/'), under('tools'))).toEqual([])
  })

  it('has no import cycle', () => {
    expect(importCycles(graph)).toEqual([])
  })

  it('imports point down: nothing below the pages imports a page, and the wrappers and rules import no screen', () => {
    expect(importsBetween(graph, under('api', 'lib', 'components', 'providers', 'tools'), under('pages'))).toEqual([])
    expect(importsBetween(graph, under('api'), (p) => !p.startsWith('api/'))).toEqual([])
    expect(importsBetween(graph, under('lib'), under('components', 'pages', 'providers', 'tools'))).toEqual([])
    expect(importsBetween(graph, under('providers'), under('components', 'pages', 'tools'))).toEqual([])
  })
})

const graph = importGraph(files)

describe('the structure checks find what they look for', () => {
  const plant = (sources: Record<string, string>) => importGraph(Object.entries(sources).map(([path, text]) => ({ path, text })))

  it.each<[string, Record<string, string>, string[][]]>([
    ['two files importing each other', { 'a/x.ts': "import { y } from './y'", 'a/y.ts': "import { x } from './x'" }, [['a/x.ts', 'a/y.ts']]],
    ['a type-only import closing a ring of three', {
      'tools/t/Workspace.tsx': "import { Tab } from './Tab'",
      'tools/t/Tab.tsx': "import { rule } from '../../lib/rules'",
      'lib/rules.ts': "import type { Props } from '../tools/t/Workspace'",
    }, [['lib/rules.ts', 'tools/t/Tab.tsx', 'tools/t/Workspace.tsx']]],
    ['a lazy screen importing its loader', { 'lib/reg.ts': "const load = () => import('../pages/P')", 'pages/P.tsx': "import { reg } from '../lib/reg'" }, [['lib/reg.ts', 'pages/P.tsx']]],
    ['a re-export through an index', { 'c/index.ts': "export { A } from './A'", 'c/A.tsx': "import { B } from '.'" }, [['c/A.tsx', 'c/index.ts']]],
    ['a chain with no way back', { 'a.ts': "import { b } from './b'", 'b.ts': "import { c } from './c'\nimport x from 'react'", 'c.ts': 'export const c = 1' }, []],
  ])('%s', (_, sources, cycles) => {
    expect(importCycles(plant(sources))).toEqual(cycles)
  })

  it.each<[string, Record<string, string>, string[], string]>([
    ['a rule reading a provider', { 'lib/useList.ts': "import { useProfile } from '../providers/ProfileProvider'", 'providers/ProfileProvider.tsx': '' }, ['lib'], 'lib/useList.ts -> providers/ProfileProvider.tsx'],
    ['a provider drawing a component', { 'providers/P.tsx': "import { Skeleton } from '../components/ui/badge'", 'components/ui/badge.tsx': '' }, ['providers'], 'providers/P.tsx -> components/ui/badge.tsx'],
  ])('an import up from the rules or the providers is found: %s', (_, sources, from, found) => {
    expect(importsBetween(plant(sources), under(...from), under('components', 'pages', 'providers', 'tools'))).toEqual([found])
  })

  it('an import up into the pages, and the shell reaching into a tool, are found', () => {
    const g = plant({ 'lib/x.ts': "import P from '../pages/P'", 'pages/P.tsx': "import { api } from '../tools/t/api'", 'tools/t/api.ts': '' })
    expect(importsBetween(g, under('lib'), under('pages'))).toEqual(['lib/x.ts -> pages/P.tsx'])
    expect(importsBetween(g, (p) => !p.startsWith('tools/'), under('tools'))).toEqual(['pages/P.tsx -> tools/t/api.ts'])
  })
})
