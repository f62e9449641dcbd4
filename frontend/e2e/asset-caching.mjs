#!/usr/bin/env node
// The page's files as the browser gets them: the scripts and styles come
// compressed (the copy made when the program was built, chosen by the
// browser's Accept-Encoding), the content-named files under /assets/ are kept
// by the browser for a year and a reload takes them from its cache without
// asking the back end, while the page itself is never kept.
import { Harness } from './support/harness.mjs'

const h = new Harness('asset-caching', { totalLimitMs: 120_000, pageLimitMs: 30_000 })

await h.main(async () => {
  const dataDir = h.freshDir('tollbrae-e2e-data-')
  const address = await h.startServer(dataDir)
  const page = await h.openBrowser()

  // Each answer is noted as it arrives and its headers read alongside; the
  // checks wait for every read, or an answer whose headers came late would be
  // missing from them.
  const seen = []
  const reading = []
  page.on('response', (r) => {
    const url = new URL(r.url())
    reading.push(r.allHeaders().catch(() => ({})).then((headers) => {
      seen.push({ path: url.pathname, status: r.status(), headers, fromCache: false })
    }))
  })
  const first = await page.goto(address, { waitUntil: 'load' })
  await Promise.all(reading)
  await h.check('page loads', () => ({ pass: first?.ok() === true, detail: `HTTP ${first?.status()}` }))

  const assets = seen.filter((s) => s.path.startsWith('/assets/'))
  const scripts = assets.filter((s) => s.path.endsWith('.js') || s.path.endsWith('.css'))
  await h.check('the page loads its scripts and styles from /assets/', () => ({ pass: scripts.length >= 2, detail: scripts.map((s) => s.path).join(', ') }))
  await h.check('scripts and styles come Brotli-compressed', () => {
    const plain = scripts.filter((s) => s.headers['content-encoding'] !== 'br')
    return { pass: scripts.length > 0 && plain.length === 0, detail: plain.length ? `${plain.map((s) => s.path).join(', ')} not compressed` : `${scripts.length} compressed` }
  })
  await h.check('assets under /assets/ are cached for a year, immutable', () => {
    const wrong = assets.filter((s) => s.headers['cache-control'] !== 'public, max-age=31536000, immutable')
    return { pass: assets.length > 0 && wrong.length === 0, detail: wrong.map((s) => `${s.path}: ${s.headers['cache-control']}`).join('; ') }
  })
  await h.check('compressed answers vary by Accept-Encoding', () => {
    const without = scripts.filter((s) => !/accept-encoding/i.test(s.headers.vary ?? ''))
    return { pass: scripts.length > 0 && without.length === 0, detail: without.map((s) => `${s.path}: vary ${s.headers.vary}`).join('; ') }
  })
  const doc = seen.find((s) => s.path === '/')
  await h.check('the page itself is not stored', () => ({ pass: doc?.headers['cache-control'] === 'no-store', detail: `Cache-Control: ${doc?.headers['cache-control']}` }))

  // The same file asked for by clients that take other encodings.
  const js = scripts.find((s) => s.path.endsWith('.js'))
  const raw = async (encoding) => {
    const port = new URL(address).port
    const token = new URL(address).searchParams.get('token')
    const http = await import('node:http')
    return new Promise((resolve, reject) => {
      const req = http.request({ host: '127.0.0.1', port, path: js.path, headers: { 'Accept-Encoding': encoding, 'X-Tollbrae-Token': token } }, (res) => {
        let n = 0
        res.on('data', (c) => (n += c.length))
        res.on('end', () => resolve({ encoding: res.headers['content-encoding'] ?? 'none', bytes: n }))
      })
      req.on('error', reject)
      req.end()
    })
  }
  await h.check('each client gets the copy it accepts', async () => {
    const br = await raw('br')
    const gz = await raw('gzip')
    const none = await raw('identity')
    const refused = await raw('br;q=0, gzip')
    const ok = br.encoding === 'br' && gz.encoding === 'gzip' && none.encoding === 'none' && refused.encoding === 'gzip' && br.bytes < gz.bytes && gz.bytes < none.bytes
    return { pass: ok, detail: ok ? `br ${br.bytes} B, gzip ${gz.bytes} B, plain ${none.bytes} B` : JSON.stringify({ br, gz, none, refused }) }
  })

  // The brand pictures and the privacy page, as a plain client asks for them.
  const fetchPlain = (path) => {
    const port = new URL(address).port
    const token = new URL(address).searchParams.get('token')
    return import('node:http').then((http) => new Promise((resolve, reject) => {
      const req = http.request({ host: '127.0.0.1', port, path, headers: { 'X-Tollbrae-Token': token } }, (res) => {
        const chunks = []
        res.on('data', (c) => chunks.push(c))
        res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'] ?? '', body: Buffer.concat(chunks) }))
      })
      req.on('error', reject)
      req.end()
    }))
  }
  await h.check('the brand pictures and the privacy page answer with their own type and bytes', async () => {
    const png = (b) => b.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))
    const jpeg = (b) => b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff
    const wants = [
      ['/favicon.png', 'image/png', png],
      ['/brand/favicon-32.png', 'image/png', png],
      ['/brand/qbr-logo.png', 'image/png', png],
      ['/brand/qbr-logo-full.png', 'image/png', png],
      ['/brand/qbr-logo-full.jpg', 'image/jpeg', jpeg],
      ['/legal/privacy-policy.html', 'text/html', (b) => b.toString('utf8').includes('<h1>Privacy policy</h1>')],
    ]
    const wrong = []
    const answers = {}
    for (const [path, type, looks] of wants) {
      const r = await fetchPlain(path)
      answers[path] = r.body
      if (r.status !== 200 || !r.type.startsWith(type) || !looks(r.body)) wrong.push(`${path}: HTTP ${r.status} ${r.type}`)
    }
    if (!answers['/favicon.png']?.equals(answers['/brand/favicon-32.png'] ?? Buffer.alloc(0))) wrong.push('the two favicons differ')
    return { pass: wrong.length === 0, detail: wrong.join('; ') }
  })

  // A reload: the page is asked for again, the assets come from the cache.
  const session = await page.context().newCDPSession(page)
  await session.send('Network.enable')
  const fromCache = new Set()
  const fetched = new Set()
  session.on('Network.requestServedFromCache', (e) => fromCache.add(e.requestId))
  session.on('Network.responseReceived', (e) => {
    const url = new URL(e.response.url)
    if (!url.pathname.startsWith('/assets/')) return
    const cached = e.response.fromDiskCache || e.response.fromMemoryCache || fromCache.has(e.requestId)
    if (!cached) fetched.add(url.pathname)
  })
  await page.reload({ waitUntil: 'load' })
  const cachedOnReload = await page.evaluate(() =>
    performance.getEntriesByType('resource').filter((e) => new URL(e.name).pathname.startsWith('/assets/')).map((e) => ({ path: new URL(e.name).pathname, transfer: e.transferSize })),
  )
  await h.check('a reload takes the assets from the cache', () => {
    const asked = cachedOnReload.filter((e) => e.transfer > 0).map((e) => e.path)
    const wentOut = [...fetched]
    return { pass: cachedOnReload.length > 0 && asked.length === 0 && wentOut.length === 0, detail: cachedOnReload.length ? `fetched again: ${[...new Set([...asked, ...wentOut])].join(', ')}` : 'no assets on the reload' }
  })
  h.recordPageErrors()
})
