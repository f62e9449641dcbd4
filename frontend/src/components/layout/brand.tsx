import { useAppSettings } from '../../providers/SettingsProvider'
import { cn } from '../../lib/cn'

export const productName = 'Tollbrae'
export const productTagline = 'Irish conveyancing workbench for small firms'

export function AppLogo({ className, decorative = true }: { className?: string; decorative?: boolean }) {
  return <img src="./favicon.svg" alt={decorative ? '' : productName} aria-hidden={decorative || undefined} className={cn('size-8 rounded', className)} />
}

export function SidebarBrand({ compact = false }: { compact?: boolean }) {
  const { settings, branding } = useAppSettings()
  const name = (settings.firm?.firm_name ?? '').trim() || productName
  return (
    <div className="flex min-w-0 items-center gap-2">
      {branding.logo_data_url ? (
        // Any shape of logo fits the square without being stretched.
        <img src={branding.logo_data_url} alt="" data-testid="sidebar-logo" className={cn('shrink-0 rounded object-contain', compact ? 'size-7' : 'size-8')} />
      ) : (
        <AppLogo className={compact ? 'size-7' : 'size-8'} />
      )}
      <div className="min-w-0">
        <p className="truncate text-sm font-semibold">{name}</p>
        {/* Full strength: at 70% the line fell below 4.5:1 on the Emerald sidebar. */}
        <p className="truncate text-xs">{productTagline}</p>
      </div>
    </div>
  )
}
