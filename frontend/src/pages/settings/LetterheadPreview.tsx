// A sample letterhead drawn from the branding and the firm details. Always a
// white sheet with dark text, since that is what the documents look like.
import type { BrandingSettings, FirmSettings } from '../../api/settings'
import { letterheadAddressLine, letterheadContactLine } from '../../lib/shellRules'

export function LetterheadPreview({ branding, firm }: { branding: BrandingSettings; firm: Partial<FirmSettings> }) {
  const address = letterheadAddressLine(firm)
  const contact = letterheadContactLine(firm)
  return (
    <div data-testid="letterhead-preview" className="overflow-hidden rounded-md border bg-white text-slate-900 shadow-sm">
      <div className="flex items-center gap-4 p-4" style={{ borderBottom: `2px solid ${branding.primary_color}` }}>
        {branding.logo_data_url ? (
          <img src={branding.logo_data_url} alt="Firm logo preview" className="max-h-12 max-w-[120px] object-contain" />
        ) : (
          <div className="flex size-12 shrink-0 items-center justify-center text-xs font-bold text-white" style={{ backgroundColor: branding.primary_color }}>Logo</div>
        )}
        <div className="min-w-0">
          <p className="truncate font-semibold" style={{ color: branding.primary_color }} data-testid="letterhead-firm-name">{firm.firm_name || 'Your Firm Name'}</p>
          {address && <p className="text-xs text-slate-600">{address}</p>}
          {contact && <p className="text-xs text-slate-600">{contact}</p>}
        </div>
      </div>
      <div className="space-y-2 p-4 text-sm">
        <p className="font-medium">Dear Client,</p>
        <p>This is a sample letterhead preview showing how your logo and colours appear on generated documents.</p>
      </div>
      {branding.letterhead_footer && (
        <div className="px-4 py-2 text-xs" style={{ borderTop: `1px solid ${branding.secondary_color}`, color: branding.secondary_color }}>{branding.letterhead_footer}</div>
      )}
    </div>
  )
}
