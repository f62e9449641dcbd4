// The preview and export pages lead back to the case they belong to.
import { ArrowLeft } from 'lucide-react'
import { Link } from 'react-router-dom'
import { outlineLinkClass } from '../../components/ui/buttonLink'

export default function BackToCase({ matterId }: { matterId: string }) {
  return (
    <Link className={outlineLinkClass} to={`/matters/${matterId}`} aria-label="Back to case overview" title="Back to case overview">
      <ArrowLeft aria-hidden="true" className="h-4 w-4" />
    </Link>
  )
}
