// The farm tool's firm page at /tools/agricultural-farm: the register's hub
// in the farm's words (its line under "Firm hub" the register's, as the title
// defects hub has it), its figures shown only once the registers are read,
// its alert counting the matters, and its templates as the library lists them.
import { RegisterHubGuide, RegisterHubPage, type HubFigures } from '../../components/defectRegister/HubPage'
import { ToolTemplateList } from '../../components/tool/ToolTemplateList'
import { Badge } from '../../components/ui/badge'
import { farmKit } from './kit'
import { plural } from './rules'

const tiles = (f: HubFigures): [string, string, boolean][] => {
  const shown = (n: number) => (f.loaded ? String(n) : '—')
  const listed = (n: number) => (f.casesUnread ? '—' : String(n))
  return [['Cases', listed(f.cases), false], ['Active', listed(f.active), false], ['Critical defects (firm)', shown(f.critical), f.critical > 0], ['Open defects', shown(f.open.length), false]]
}

const alert = (f: HubFigures) => (
  <section role="alert" aria-label="Firm Farm Transaction alerts" className="flex flex-wrap items-center gap-2 rounded-md border border-red-600 p-3 text-sm">
    <span className="font-medium">Firm Farm Transaction alerts</span>
    <Badge className="bg-red-700 text-white">{f.critical} critical</Badge>
    <Badge className="bg-orange-700 text-white">{f.high} high across {plural(f.withDefects, 'matter')}.</Badge>
  </section>
)

// The farm's own words for starting a case; the rest of the guide is the register's.
const starting = 'Create a case under Cases, then open it and import the property, parties and search findings from the linked tools on the Overview tab.'

export default function FarmHub() {
  return (
    <RegisterHubPage
      kit={farmKit}
      toolName="Agricultural Land & Farm Transactions Suite"
      description="Identify, investigate and resolve title defects across conveyancing matters — risk scoring, resolution packs, scenario analysis and document generation."
      tabBarLabel="Farm transactions hub"
      newCaseDescription="Opens a farm sale or purchase with this tool attached."
      tiles={tiles}
      alert={alert}
      templates={(list, open) => (
        <ToolTemplateList templates={list} onSelect={(t) => open(t.id)} />
      )}
      recentAs="button"
      guide={<RegisterHubGuide kit={farmKit} starting={starting} />}
      // The farm's screens show a refused action in their own words alone.
      actionFail={farmKit.fail}
    />
  )
}
