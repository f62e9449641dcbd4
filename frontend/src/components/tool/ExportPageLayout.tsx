import type { ReactNode } from 'react'
import { LegalDisclaimer } from '../common'
import { cn } from '../../lib/cn'

/** The frame of a tool's export tab: the disclaimer, then the tool's export controls. */
export default function ExportPageLayout({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <div className={cn('space-y-4', className)}>
      <LegalDisclaimer />
      {children}
    </div>
  )
}
