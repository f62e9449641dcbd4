#!/usr/bin/env node
// A page reload with the browser's cache warm: time to first paint in
// headless Chromium against `tollbrae --serve`, the median of seven reloads,
// against the goal of 300 ms. Run by `make bench` (scripts/run-bench).
//   node bench/node/page_reload.mjs <path to tollbrae>
import { spawn } from 'node:child_process'
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { createInterface } from 'node:readline'
import { fileURLToPath } from 'node:url'

const here = path.dirname(fileURLToPath(import.meta.url))
const { chromium } = await import(path.join(here, '..', '..', 'frontend', 'node_modules', 'playwright-core', 'index.mjs'))
const program = process.argv[2]
const RUNS = 7
const GOAL_MS = 300

const dataDir = mkdtempSync(path.join(tmpdir(), 'tb-bench-reload-'))
const profile = mkdtempSync(path.join(tmpdir(), 'tb-bench-chromium-'))
const server = spawn(program, ['--serve', '--data-dir', dataDir], { stdio: ['ignore', 'pipe', 'ignore'] })
let context
try {
  const address = await new Promise((resolve, reject) => {
    const lines = createInterface({ input: server.stdout })
    lines.once('line', resolve)
    server.once('exit', () => reject(new Error('the server ended before printing its address')))
  })
  context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_BIN || '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  })
  const page = context.pages()[0] ?? (await context.newPage())
  await page.goto(address, { waitUntil: 'load' })
  const paints = []
  for (let i = 0; i < RUNS; i++) {
    await page.reload({ waitUntil: 'load' })
    const t = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const find = () => performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint') ?? performance.getEntriesByType('paint').find((e) => e.name === 'first-paint')
          const hit = find()
          if (hit) return resolve(hit.startTime)
          new PerformanceObserver(() => {
            const e = find()
            if (e) resolve(e.startTime)
          }).observe({ type: 'paint', buffered: true })
        }),
    )
    paints.push(t)
  }
  paints.sort((a, b) => a - b)
  const median = paints[Math.floor(paints.length / 2)]
  console.log(`== page reload (cache warm; median of ${RUNS} reloads in headless Chromium)`)
  console.log(`  first paint after a reload            ${median.toFixed(1).padStart(8)} ms   (all: ${paints.map((p) => p.toFixed(0)).join(', ')})`)
  console.log(`  goal: under ${GOAL_MS} ms  ${median < GOAL_MS ? 'met' : 'NOT met'}`)
} finally {
  await context?.close().catch(() => {})
  server.kill('SIGTERM')
  rmSync(dataDir, { recursive: true, force: true })
  rmSync(profile, { recursive: true, force: true })
}
