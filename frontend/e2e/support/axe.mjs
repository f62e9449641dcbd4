// The page's own accessibility check: axe-core, put into the page from the
// test (the page itself never loads it), run for one rule set at a time.
import { readFileSync } from 'node:fs'
import { createRequire } from 'node:module'

const require = createRequire(import.meta.url)
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8')

/**
 * The colour-contrast failures on the page as it stands: one line per
 * element, with its text colours, its ratio and where it is.
 */
export async function contrastFailures(page) {
  // Evaluated through the driver, so the page's Content-Security-Policy
  // (which allows no inline script) does not apply to it.
  const loaded = await page.evaluate(() => typeof window.axe === 'object')
  if (!loaded) await page.evaluate(axeSource)
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { runOnly: { type: 'rule', values: ['color-contrast'] }, resultTypes: ['violations'] })
    return result.violations.flatMap((v) =>
      v.nodes.map((n) => {
        const data = n.any?.[0]?.data ?? {}
        return `${n.target.join(' ')}: ${data.fgColor ?? '?'} on ${data.bgColor ?? '?'} = ${data.contrastRatio ?? '?'}:1 (needs ${data.expectedContrastRatio ?? '4.5:1'}) "${(n.html ?? '').replace(/\s+/g, ' ').slice(0, 90)}"`
      }),
    )
  })
}

/**
 * Every WCAG 2 A and AA violation axe-core finds in `selector` (the whole
 * page when none): one line per element, with the rule and where it is.
 */
export async function axeViolations(page, selector = null) {
  const loaded = await page.evaluate(() => typeof window.axe === 'object')
  if (!loaded) await page.evaluate(axeSource)
  return page.evaluate(async (scope) => {
    const context = scope ? { include: [scope] } : document
    const result = await window.axe.run(context, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] }, resultTypes: ['violations'] })
    return result.violations.flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')} "${(n.html ?? '').replace(/\s+/g, ' ').slice(0, 90)}"`))
  }, selector)
}
