/// <reference types="vitest/config" />
import { defineConfig, type ProxyOptions } from 'vite'
import react from '@vitejs/plugin-react'
import tailwindcss from '@tailwindcss/vite'

// During `npm run dev` the bridge calls go to a running `tollbrae --serve`
// (TOLLBRAE_DEV_BACKEND=http://127.0.0.1:<port>). The back end refuses a
// foreign Origin, so the proxy drops it and presents the back end's own host.
const backend = process.env.TOLLBRAE_DEV_BACKEND
const toBackend: ProxyOptions | undefined = backend
  ? {
      target: backend,
      changeOrigin: true,
      configure: (proxy) => {
        proxy.on('proxyReq', (req) => req.removeHeader('origin'))
      },
    }
  : undefined
const proxied = toBackend
  ? Object.fromEntries(['/invoke', '/plugin', '/events', '/asset'].map((prefix) => [prefix, toBackend]))
  : undefined

export default defineConfig({
  // The back end serves the build at "/" and answers every other page path
  // (the portal's "/portal/<token>" among them) with the same page: assets
  // named from the root are found from each of them.
  base: '/',
  plugins: [react(), tailwindcss()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
  },
  server: { proxy: proxied },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    restoreMocks: true,
    // The limits only stop a hang: on a machine at full load (two cores
    // running every suite at once) a test that renders a whole screen can
    // take several times what it takes on a quiet one.
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
})
