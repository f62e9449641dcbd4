// The wrapper contract: every command the page declares (api/command.ts) is
// held against the back end's registry, which the build writes as a manifest
// (build/command-manifest.json, by `manifestgen`). A wrapper that names a
// command the back end lacks, or sends other argument keys than it reads,
// fails here.
import { existsSync, readFileSync } from 'node:fs'
import { resolve } from 'node:path'
import { describe, expect, it } from 'vitest'
import builtMatterTypes from '../generated/matterTypes.json'
import { makeDefaultAppSettings } from '../lib/settings'
import { toolRegistry } from '../lib/tools'
import { declaredCommands } from './command'

// Every module that may declare commands: the shell's wrappers and each tool's.
import.meta.glob(['./*.ts', '../tools/*/api.ts', '!**/*.test.ts'], { eager: true })

interface Manifest {
  commands: { name: string; args: string[] }[]
  pending: string[]
  tools: string[]
  matter_types: unknown[]
  matter_stages: unknown[]
  default_settings: unknown
}

// Vitest runs in frontend/; the default build folder is its sibling.
const manifestPath = process.env.TOLLBRAE_COMMAND_MANIFEST || resolve(process.cwd(), '..', 'build', 'command-manifest.json')
const manifest: Manifest | null = existsSync(manifestPath) ? JSON.parse(readFileSync(manifestPath, 'utf8')) : null
const missing = `skipped: no command manifest at ${manifestPath} — build the back end first (make build), or point TOLLBRAE_COMMAND_MANIFEST at one`
if (!manifest) console.warn(`[wrapper contract] ${missing}`)

const declared = declaredCommands()
const isPlugin = (name: string) => name.startsWith('plugin:')

describe('command declarations', () => {
  it('are found, each command declared once', () => {
    expect(declared.length).toBeGreaterThan(0)
    const names = declared.map((c) => c.name)
    expect(names.filter((n, i) => names.indexOf(n) !== i)).toEqual([])
  })

  it('name plugin calls in the plugin form and commands plainly', () => {
    for (const { name } of declared) expect(name).toMatch(isPlugin(name) ? /^plugin:[a-z][a-z-]*\|[a-z_-]+$/ : /^[a-z][a-z0-9_]*$/)
  })
})

describe.skipIf(!manifest)(`the wrappers agree with the back end${manifest ? '' : ` (${missing})`}`, () => {
  const registered = new Map((manifest?.commands ?? []).map((c) => [c.name, c.args]))
  const pending = new Set(manifest?.pending ?? [])
  // Plugin calls are served by the bridge's plugin routes, not the registry.
  const commands = declared.filter((c) => !isPlugin(c.name))

  it.each(commands.map((c) => [c.name, c.keys] as const))('%s', (name, keys) => {
    const args = registered.get(name)
    if (args) {
      expect([...keys], `argument keys of ${name}`).toEqual(args)
      return
    }
    // Not built yet: the name must at least be one of the interface's.
    expect(pending.has(name), `${name} is neither a registered command nor a known one still to come`).toBe(true)
  })

  it('builds the page with the matter types, default tools and stages the back end defines', () => {
    // If this fails, regenerate the file: make frontend-data
    expect(builtMatterTypes.matter_types).toEqual(manifest!.matter_types)
    expect(builtMatterTypes.matter_stages).toEqual(manifest!.matter_stages)
  })

  it('holds before the settings load the same document a new installation stores, key for key', () => {
    expect(makeDefaultAppSettings()).toEqual(manifest!.default_settings)
  })

  it('registers only tools the back end knows, and knows every one of them', () => {
    expect(toolRegistry.map((t) => t.id).sort()).toEqual([...manifest!.tools].sort())
  })
})
