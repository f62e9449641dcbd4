import { useState } from 'react'
import { RouterProvider } from 'react-router-dom'
import { Toaster } from 'sonner'
import { ErrorBoundary } from './components/ErrorBoundary'
import { PathPrompt } from './components/shell/PathPrompt'
import { SignInScreen } from './pages/SignInScreen'
import { ProfileGate } from './components/shell/ProfileGate'
import { ProfileProvider } from './providers/ProfileProvider'
import { ToolShellElements } from './components/layout/ToolShellElements'
import { AppearanceSync, SettingsProvider } from './providers/SettingsProvider'
import { ThemeProvider } from './providers/ThemeProvider'
import { createAppRouter } from './routes'

function Routed() {
  const [router] = useState(createAppRouter)
  return <RouterProvider router={router} />
}

/** Providers in their fixed order: settings and profiles load before any route, the tools' watchers after sign-in. */
export default function AppRoot() {
  return (
    <ErrorBoundary>
      <ThemeProvider>
        <SettingsProvider>
          <AppearanceSync />
          <ProfileProvider>
            <ProfileGate signIn={<SignInScreen />}>
              {/* Started at sign-in and kept for the session, whichever page
                  is open (the portal's too): the reminder watcher, say. */}
              <ToolShellElements />
              <Routed />
            </ProfileGate>
            <PathPrompt />
            <Toaster position="top-right" richColors closeButton />
          </ProfileProvider>
        </SettingsProvider>
      </ThemeProvider>
    </ErrorBoundary>
  )
}
