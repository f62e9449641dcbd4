// How the front end is put together, read from its sources: screens reach the
// back end only through declared wrappers, every wrapper sits where the
// wrapper contract test finds it, and a tool's registration loads none of its
// screens (so the registry never pulls in a page, and no page can form an
// import cycle with it).
import { describe, expect, it } from 'vitest'

const sources = import.meta.glob<string>(['./**/*.ts', './**/*.tsx', '!./**/*.test.ts', '!./**/*.test.tsx'], { query: '?raw', import: 'default', eager: true })
const files = Object.entries(sources).map(([path, text]) => ({ path: path.replace(/^\.\//, ''), text }))

/** The modules a file imports statically (`import … from 'x'`, `export … from 'x'`). */
function staticImports(text: string): string[] {
  return [...text.matchAll(/^\s*(?:import|export)\s[^'"]*?from\s+'([^']+)'/gm)].map((m) => m[1])
}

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

  it('lets the shell use a tool only through its registration or its wrappers', () => {
    const shell = files.filter((f) => !f.path.startsWith('tools/'))
    for (const f of shell) {
      for (const m of staticImports(f.text).filter((x) => /(^|\/)tools\/[^/]+\//.test(x))) {
        expect(m, `${f.path} imports ${m}`).toMatch(/tools\/[^/]+\/api$/)
      }
    }
  })
})
