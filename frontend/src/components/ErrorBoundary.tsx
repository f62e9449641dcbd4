import { Component, type ErrorInfo, type ReactNode } from 'react'
import { AlertTriangle } from 'lucide-react'
import { Button } from './ui/button'

interface State {
  hasError: boolean
  error: unknown
}

// What was thrown, told by its message. An error made in another frame (a
// preview's) is no `Error` of this one, yet carries its message all the same.
function messageOf(error: unknown): string {
  const message = error !== null && typeof error === 'object' ? (error as { message?: unknown }).message : undefined
  return typeof message === 'string' ? message : ''
}

export class ErrorBoundary extends Component<{ children: ReactNode; fallback?: ReactNode }, State> {
  state: State = { hasError: false, error: null }

  static getDerivedStateFromError(error: unknown): State {
    return { hasError: true, error }
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('ErrorBoundary caught:', error, info.componentStack)
  }

  render() {
    if (!this.state.hasError) return this.props.children
    if (this.props.fallback) return this.props.fallback
    const message = messageOf(this.state.error) || 'An unexpected error occurred.'
    return (
      <div role="alert" className="flex min-h-[300px] flex-col items-center justify-center gap-3 p-6 text-center">
        <AlertTriangle aria-hidden="true" className="size-10 text-destructive" />
        <h1 className="text-xl font-semibold">Something went wrong</h1>
        <p className="text-sm text-muted-foreground">{message}</p>
        <Button onClick={() => this.setState({ hasError: false, error: null })}>Try again</Button>
      </div>
    )
  }
}
