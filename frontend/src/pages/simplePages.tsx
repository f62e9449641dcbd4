import { FileQuestion, Hammer } from 'lucide-react'
import { Link } from 'react-router-dom'
import { EmptyState } from '../components/common'
import { buttonLinkClass } from '../components/ui/buttonLink'

export function NotFoundPage() {
  return (
    <EmptyState icon={FileQuestion} title="Page not found" description="The page you are looking for does not exist or has been moved." action={<Link to="/" className={buttonLinkClass}>Back to all cases</Link>} />
  )
}

/** Stands in for pages that arrive with later work. */
export function NotYetAvailablePage({ title }: { title: string }) {
  return (
    <EmptyState icon={Hammer} title={title} description="This page is not yet available in this build." action={<Link to="/matters" className={buttonLinkClass}>Open Clients</Link>} />
  )
}
