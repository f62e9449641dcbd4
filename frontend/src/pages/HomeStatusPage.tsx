// Interim home page: the program's status (update check, LibreOffice) until
// the dashboard arrives.
import { useEffect } from 'react'
import { useQuery, type UseQueryResult } from '@tanstack/react-query'
import { toast } from 'sonner'
import { checkForUpdates, getLibreofficeStatus, type LibreOfficeStatus, type UpdateCheckResult } from '../api/system'
import { PageHeader } from '../components/layout/PageHeader'
import { Card, CardContent, CardHeader, CardTitle } from '../components/ui/card'
import { errorText } from '../lib/errorText'

function useFailureToast(query: UseQueryResult<unknown>, fallback: string, id: string) {
  const { error, errorUpdatedAt } = query
  useEffect(() => {
    if (error != null) toast.error(errorText(error, fallback), { id })
  }, [error, errorUpdatedAt, fallback, id])
}

function libreOfficeLine(status: LibreOfficeStatus): string {
  if (!status.installed) return 'LibreOffice: not found'
  return status.path ? `LibreOffice: installed at ${status.path}` : 'LibreOffice: installed'
}

export function HomeStatusPage() {
  const updates = useQuery<UpdateCheckResult>({ queryKey: ['check-for-updates'], queryFn: checkForUpdates })
  const office = useQuery<LibreOfficeStatus>({ queryKey: ['libreoffice-status'], queryFn: getLibreofficeStatus })
  useFailureToast(updates, 'Update check failed', 'check-for-updates')
  useFailureToast(office, 'Could not check for LibreOffice', 'libreoffice-status')
  return (
    <div>
      <PageHeader title="Home" description="Practice management for solicitors. System status:" />
      <div className="grid gap-6 md:grid-cols-2">
        <Card>
          <CardHeader><CardTitle className="text-lg">Updates</CardTitle></CardHeader>
          <CardContent className="space-y-2 text-sm" aria-live="polite">
            {updates.data && (
              <>
                <p>Current version <span className="font-medium" data-testid="current-version">{updates.data.current_version}</span></p>
                <p data-testid="update-message">{updates.data.message}</p>
              </>
            )}
            {updates.error != null && <p role="alert" className="text-destructive">{errorText(updates.error, 'Update check failed')}</p>}
          </CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-lg">Document production</CardTitle></CardHeader>
          <CardContent className="text-sm" aria-live="polite">
            {office.data && <p data-testid="libreoffice-status">{libreOfficeLine(office.data)}</p>}
            {office.error != null && <p role="alert" className="text-destructive">{errorText(office.error, 'Could not check for LibreOffice')}</p>}
          </CardContent>
        </Card>
      </div>
    </div>
  )
}
