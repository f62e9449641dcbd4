// The page's own accessibility check: axe-core, put into the page from the
// test (the page itself never loads it), run for one rule set at a time.
import { readFileSync } from 'node:fs'
import { createRequire } from 'node:module'

const require = createRequire(import.meta.url)
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8')

// A toast fading in or out is half transparent, and axe would judge its text
// against what shows through it: the check waits until every finite animation
// and transition on the page has ended (a spinner's endless one is left).
async function settleAnimations(page) {
  // One held by a paused clock must not hang the check: after a while it goes on.
  await page.evaluate(() =>
    Promise.race([
      Promise.all(
        document
          .getAnimations()
          .filter((a) => a.effect?.getComputedTiming().iterations !== Infinity)
          .map((a) => a.finished.catch(() => undefined)),
      ),
      new Promise((resolve) => setTimeout(resolve, 10_000)),
    ]),
  )
}

async function loadAxe(page) {
  // Evaluated through the driver, so the page's Content-Security-Policy
  // (which allows no inline script) does not apply to it.
  const loaded = await page.evaluate(() => typeof window.axe === 'object')
  if (!loaded) await page.evaluate(axeSource)
  await settleAnimations(page)
}

/**
 * Every WCAG 2.1 A and AA failure axe finds in the element `selector` (the
 * whole page by default): one line per element, with the rule and where it is.
 */
export async function axeViolations(page, selector = 'body') {
  await loadAxe(page)
  return page.evaluate(async (sel) => {
    const result = await window.axe.run(document.querySelector(sel) ?? document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
      resultTypes: ['violations'],
    })
    return result.violations.flatMap((v) =>
      v.nodes.map((n) => `${v.id}: ${n.target.join(' ')} "${(n.html ?? '').replace(/\s+/g, ' ').slice(0, 90)}"`),
    )
  }, selector)
}

/**
 * The colour-contrast failures on the page as it stands: one line per
 * element, with its text colours, its ratio and where it is.
 */
export async function contrastFailures(page) {
  await loadAxe(page)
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

/** The same check as `axeViolations`, under the name some scripts use. */
export const accessibilityFailures = axeViolations

/**
 * A check's verdict on `selector` once it is on the page: passing when axe
 * finds nothing, else each failure in the detail.
 */
export async function axeVerdict(page, selector = 'body') {
  await page.locator(selector).first().waitFor()
  const found = await axeViolations(page, selector)
  return { pass: found.length === 0, detail: found.join(' | ') }
}
