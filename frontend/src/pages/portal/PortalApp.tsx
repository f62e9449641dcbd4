// The portal as the program serves it at "/portal/<token>": a page of its
// own, outside the app's sign-in and settings, with the three pages under
// its hash ("#/", "#/upload", "#/sign/<id>").
import { useState } from 'react'
import { createHashRouter, RouterProvider, useParams } from 'react-router-dom'
import { Toaster } from 'sonner'
import { PortalLayout, PortalSignPage, PortalStatusPage, PortalStatusProvider, PortalUploadPage, type PortalPlace } from './PortalPages'

/** The token of a served portal address ("/portal/<token>"), or none. */
export function servedPortalToken(pathname: string): string | null {
  const m = /^\/portal\/([^/]+)\/?$/.exec(pathname)
  return m ? decodeURIComponent(m[1]) : null
}

function Sign({ place }: { place: PortalPlace }) {
  const { docId } = useParams()
  return <PortalSignPage place={place} docId={docId} key={docId} />
}

export function PortalApp({ token }: { token: string }) {
  const place: PortalPlace = { token, base: '' }
  const [router] = useState(() =>
    createHashRouter([
      { path: '/', element: <PortalLayout><PortalStatusPage place={place} /></PortalLayout> },
      { path: '/upload', element: <PortalLayout><PortalUploadPage place={place} /></PortalLayout> },
      { path: '/sign/:docId', element: <PortalLayout><Sign place={place} /></PortalLayout> },
      { path: '*', element: <PortalLayout><PortalStatusPage place={place} /></PortalLayout> },
    ]),
  )
  return (
    <PortalStatusProvider token={token}>
      <RouterProvider router={router} />
      <Toaster position="top-right" richColors closeButton />
    </PortalStatusProvider>
  )
}
