import { ArrowRight, Sparkles } from 'lucide-react'
import { Link } from 'react-router-dom'
import { outlineLinkClass } from '../ui/buttonLink'

/** Points from a tool's template screen to the matter's Document Hub, where firm DOCX files are managed. */
export function FirmTemplateHubLink({ matterId }: { matterId?: string }) {
  return (
    <div data-testid="firm-template-hub-link" className="flex flex-col gap-3 rounded-md border border-amber-300 bg-amber-50 p-3 text-amber-950 sm:flex-row sm:items-center sm:justify-between dark:border-amber-700 dark:bg-amber-950/40 dark:text-amber-100">
      <div className="flex items-start gap-2">
        <Sparkles aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
        <div>
          <p className="font-medium">Firm templates live in the Document Hub</p>
          <p className="text-sm">
            {matterId
              ? 'Upload DOCX, map placeholders, and generate Word/PDF — Case Hub → Documents → Templates.'
              : 'Open a client file first, then Case Hub → Documents → Templates to upload and map firm DOCX.'}
          </p>
        </div>
      </div>
      {matterId ? (
        <Link className={outlineLinkClass} to={`/matters/${matterId}?tab=documents&documentsTab=templates`}>Manage in Document Hub<ArrowRight aria-hidden="true" className="size-4" /></Link>
      ) : (
        <Link className={outlineLinkClass} to="/matters">Open Clients<ArrowRight aria-hidden="true" className="size-4" /></Link>
      )}
    </div>
  )
}
