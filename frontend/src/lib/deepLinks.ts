// "tollbrae://matter/<id>" links open the matter once a profile is signed in.
import { useEffect } from 'react'
import { useNavigate } from 'react-router-dom'

// A piece of the link's path as the id it names: the URL keeps its path
// percent-encoded, so it is decoded here once and encoded once into the route
// (an escaped "/" stays within the one segment). A stray "%" that escapes
// nothing is taken as written.
function pathPiece(raw: string): string {
  try {
    return decodeURIComponent(raw).trim()
  } catch {
    return raw.trim()
  }
}

export function deepLinkRoute(text: string): string | null {
  const trimmed = (text ?? '').trim()
  if (!trimmed) return null
  let url: URL
  try {
    url = new URL(trimmed)
  } catch {
    return null
  }
  if (url.protocol !== 'tollbrae:') return null
  const host = url.host.toLowerCase()
  const pieces = url.pathname.split('/').map(pathPiece).filter(Boolean)
  if ((host === 'matter' || host === 'matters') && pieces.length >= 1) return `/matters/${encodeURIComponent(pieces[0])}`
  if (host === '' && (pieces[0] === 'matters' || pieces[0] === 'matter') && pieces.length >= 2) return `/matters/${encodeURIComponent(pieces[1])}`
  return null
}

export function firstDeepLinkRoute(urls: readonly string[]): string | null {
  for (const u of urls) {
    const r = deepLinkRoute(u)
    if (r) return r
  }
  return null
}

export function useDeepLinkNavigation(): void {
  const navigate = useNavigate()
  useEffect(() => {
    let live = true
    let unsubscribe: (() => void) | null = null
    const handle = (urls: string[]) => {
      if (!live || !urls.length) return
      const route = firstDeepLinkRoute(urls)
      if (route) navigate(route)
    }
    // The bridge calls live in their own chunk, loaded only here.
    import('../api/deepLink')
      .then((m) => {
        if (!live) return
        void m.readPendingDeepLinks().then(handle)
        try {
          unsubscribe = m.listenForDeepLinks(handle)
          if (!live) unsubscribe()
        } catch {
          // no deep links in this environment
        }
      })
      .catch(() => {})
    return () => {
      live = false
      unsubscribe?.()
    }
  }, [navigate])
}
