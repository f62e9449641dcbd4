import { StrictMode } from 'react'
import { createRoot } from 'react-dom/client'
import { QueryClientProvider } from '@tanstack/react-query'
// Loaded as a file so the toasts keep their look even where the page's
// security policy refuses styles injected at run time.
import 'sonner/dist/styles.css'
import './index.css'
import { bridgeToken } from './api/bridge'
import { queryClient } from './lib/queryClient'
import App from './App'
import { PortalApp, servedPortalToken } from './pages/portal/PortalApp'

// A client's portal link opens the portal alone: it never holds or asks for
// the program's access token.
const portalToken = servedPortalToken(window.location.pathname)

if (portalToken) {
  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <PortalApp token={portalToken} />
    </StrictMode>,
  )
} else {
  // Pick the access token up (and clear it from the address bar) before
  // anything renders or calls the back end.
  bridgeToken()

  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <QueryClientProvider client={queryClient}>
        <App />
      </QueryClientProvider>
    </StrictMode>,
  )
}
