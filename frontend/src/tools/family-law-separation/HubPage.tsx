// The tool's page at /tools/family-law-separation. The separation tool is not
// part of this release, so its page says so and points to the shared tools a
// family matter can use today; it lists no cases and offers no way to start
// one (cases open from the matter's own page once the tool is switched on).
import { useNavigate } from 'react-router-dom'
import { DisclaimerBanner } from '../../components/tool/templates'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { familyLaw } from './tool'

export default function HubPage() {
  const navigate = useNavigate()
  const Icon = familyLaw.icon
  return (
    <div className="mx-auto max-w-3xl space-y-4 p-4" data-testid="fls-landing">
      <DisclaimerBanner defaultText={familyLaw.disclaimer} />
      <Card>
        <CardContent className="flex gap-4 pt-6">
          <Icon aria-hidden="true" className="mt-1 size-8 shrink-0 text-muted-foreground" />
          <div className="space-y-1">
            <p className="text-xs font-medium uppercase tracking-wide text-muted-foreground">Family Law</p>
            <h1 className="text-2xl font-semibold">Coming soon</h1>
            <p className="text-sm text-muted-foreground">
              Separation agreements, consent orders and maintenance drafting are not included in this release. We will
              not ship a placeholder that looks like another practice area.
            </p>
          </div>
        </CardContent>
      </Card>
      <Card>
        <CardHeader>
          <CardTitle className="text-base">What to use today</CardTitle>
          <CardDescription>Family matters still work with the shared practice tools below.</CardDescription>
        </CardHeader>
        <CardContent className="flex flex-wrap gap-2">
          <Button onClick={() => navigate('/tools/letters-notices')}>Letters &amp; Notices</Button>
          <Button onClick={() => navigate('/tools/court-bundle')}>Court Bundle</Button>
          <Button variant="ghost" onClick={() => navigate('/settings')}>Settings (enable for dev only)</Button>
        </CardContent>
      </Card>
      <p className="text-xs text-muted-foreground">
        Advanced users can re-enable this module under Settings → Legal tools for development. It is not ready for
        client work.
      </p>
    </div>
  )
}
