// The tool's firm page at /tools/title-defects-resolver: the register's hub
// in the tool's words; a case is filed under whoever opens it (the master
// under itself), and the templates show as cards.
import { RegisterHubGuide, RegisterHubPage, type HubFigures } from '../../components/defectRegister/HubPage'
import { ToolTemplateList } from '../../components/tool/ToolTemplateList'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { tdrKit } from './kit'

// The figures show as they stand, 0 until the registers are read; the
// defect figures of registers that could not be read are not known, nor is
// any figure before the matter list has been read.
const tiles = (f: HubFigures): [string, string, boolean][] => {
  const listed = (n: number) => (f.casesUnread ? '—' : String(n))
  const known = (n: number) => (f.unread ? '—' : listed(n))
  return [['Cases', listed(f.cases), false], ['Active', listed(f.active), false], ['Critical defects (firm)', known(f.critical), false], ['Open defects', known(f.open.length), false]]
}

const alert = (f: HubFigures) => (
  <Card role="alert"><CardHeader><CardTitle className="text-base">Firm title risk alerts</CardTitle></CardHeader>
    <CardContent className="text-sm">{f.critical} critical and {f.high} high-risk title defects are open across the firm's cases.</CardContent></Card>
)

export default function TitleDefectsHub() {
  return (
    <RegisterHubPage
      kit={tdrKit}
      toolName="Title Defects & Investigation Resolver"
      description="Identify, investigate and resolve title defects across conveyancing matters — risk scoring, resolution packs, scenario analysis and document generation."
      tabBarLabel="Title defects hub"
      newCaseDescription="Create a case linked to Title Defects Resolver"
      tiles={tiles}
      alert={alert}
      templates={(list, open) => <ToolTemplateList templates={list} onSelect={(t) => open(t.id)} />}
      recentAs="link"
      guide={<RegisterHubGuide kit={tdrKit} starting="Create a case from the hub or attach Title Defects Resolver to an existing conveyancing matter. Import context from searches and contract tools, then run auto-detection." />}
    />
  )
}
