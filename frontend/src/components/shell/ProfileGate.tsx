// The signed-in part of the application, or the sign-in screen: nothing of a
// profile's pages shows before the profiles have loaded and one is signed in.
import type { ReactNode } from 'react'
import { useProfile } from '../../lib/profileSession'
import { Skeleton } from '../ui/badge'

export function ProfileGate({ children, signIn }: { children: ReactNode; signIn: ReactNode }) {
  const { loading, session } = useProfile()
  if (loading) {
    return (
      <div className="flex min-h-screen items-center justify-center p-6" role="status" aria-label="Loading profiles">
        <Skeleton className="h-64 w-full max-w-lg" />
      </div>
    )
  }
  return <>{session ? children : signIn}</>
}
