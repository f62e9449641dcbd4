import { describe, expect, it } from 'vitest'
import { BookOpen, Building2, Calculator, CalendarClock, ClipboardCheck, ClipboardList, FilePenLine, Handshake, HeartHandshake, Landmark, Mail, Receipt, Scale, ScrollText, ShieldAlert, ShieldCheck, Timer, Tractor, UserPlus, Wallet } from 'lucide-react'
import { buildToolNavigation, checkToolAccess, collectRegistrations, defaultOnToolIds, defaultToolsForMatterType, enabledDefaultToolsForMatterType, getEnabledTools, getVisibleTools, isConveyancingMatterType, isToolEnabled, optionalToolIds, toolGroupsForMatterType, toolLabel, toolNavGroups, toolOpening, toolRegistry } from './tools'
import type { ToolRegistration } from './toolDefinition'
import { makeDefaultAppSettings } from './settings'

const onlyMap = (enabled: Record<string, boolean>) => ({ tools: { enabled } })

describe('tool enablement', () => {
  it('has 21 tools with unique ids', () => {
    expect(toolRegistry).toHaveLength(21)
    expect(new Set(toolRegistry.map((t) => t.id)).size).toBe(21)
  })
  it('keeps the diary on whatever the settings say', () => {
    expect(isToolEnabled(onlyMap({ 'deadline-diary': false }), 'deadline-diary')).toBe(true)
  })
  it('enables exactly the 14 default tools without a tools section', () => {
    expect(getEnabledTools({} as never).map((t) => t.id).sort()).toHaveLength(14)
    expect(getEnabledTools(makeDefaultAppSettings())).toHaveLength(14)
  })
  it('lets the stored map decide and refuses unknown ids', () => {
    expect(isToolEnabled(onlyMap({ 'court-bundle': true }), 'court-bundle')).toBe(true)
    expect(isToolEnabled(onlyMap({ 'stamp-duty': false }), 'stamp-duty')).toBe(false)
    expect(isToolEnabled(onlyMap({}), 'no-such-tool')).toBe(false)
  })
  it('shows only the diary in mobile mode', () => {
    expect(getVisibleTools(makeDefaultAppSettings(), true).map((t) => t.id)).toEqual(['deadline-diary'])
    expect(checkToolAccess('stamp-duty', makeDefaultAppSettings(), true)).toBe('desktop-only')
    expect(checkToolAccess('court-bundle', makeDefaultAppSettings(), false)).toBe('disabled')
    expect(checkToolAccess('stamp-duty', makeDefaultAppSettings(), false)).toBe('usable')
  })
  it.each([
    ['residential_sale', ['contract-for-sale']],
    ['other', ['matter-intake']],
    ['unheard_of', ['matter-intake']],
  ])('default tools of %s', (type, tools) => {
    expect(defaultToolsForMatterType(type)).toEqual(tools)
  })
  it('drops switched-off defaults from a new matter', () => {
    expect(enabledDefaultToolsForMatterType('residential_sale', onlyMap({ 'contract-for-sale': false }))).toEqual([])
  })
  it('knows the conveyancing types', () => {
    expect(isConveyancingMatterType('probate_estate_sale')).toBe(true)
    expect(isConveyancingMatterType('commercial_property')).toBe(true)
    expect(isConveyancingMatterType('probate_administration')).toBe(false)
  })
})

describe('tool navigation', () => {
  it('never lists the farm suite and keeps group order', () => {
    const nav = buildToolNavigation(onlyMap({ 'agricultural-farm': true }), false)
    expect(nav.flatMap((g) => g.items.map((i) => i.id))).not.toContain('agricultural-farm')
    expect(nav.map((g) => g.group.id)).toEqual(['conveyancing', 'litigation', 'accounts'])
  })
  it('leaves only the diary when everything else is off', () => {
    const off = Object.fromEntries(toolRegistry.map((t) => [t.id, false]))
    const nav = buildToolNavigation(onlyMap(off), false)
    expect(nav).toHaveLength(1)
    expect(nav[0].items.map((i) => i.label)).toEqual(['Deadline & Diary Tracker'])
  })
  it('filters groups by matter type', () => {
    const all = Object.fromEntries(toolRegistry.map((t) => [t.id, true]))
    expect(toolGroupsForMatterType('other', onlyMap(all), false).map((g) => g.group.id)).not.toContain('conveyancing')
    expect(toolGroupsForMatterType('probate_estate_sale', onlyMap(all), false)).toHaveLength(5)
    expect(toolGroupsForMatterType('will_estate_planning', onlyMap(all), false).map((g) => g.group.id)).toEqual(['probate_wills', 'litigation', 'accounts'])
  })
  it.each([
    ['residential_purchase', ['conveyancing', 'probate_wills', 'family', 'litigation', 'accounts']],
    ['residential_sale', ['conveyancing', 'probate_wills', 'family', 'litigation', 'accounts']],
    ['purchase_and_sale', ['conveyancing', 'probate_wills', 'family', 'litigation', 'accounts']],
    ['remortgage_transfer', ['conveyancing', 'probate_wills', 'family', 'litigation', 'accounts']],
    ['commercial_property', ['conveyancing', 'probate_wills', 'family', 'litigation', 'accounts']],
    ['family_law', ['family', 'litigation', 'accounts']],
    ['probate_administration', ['probate_wills', 'litigation', 'accounts']],
    ['litigation_general', ['litigation', 'accounts']],
    ['other', ['probate_wills', 'family', 'litigation', 'accounts']],
  ])('offers a %s matter the groups %j, in group order', (type, groups) => {
    const all = Object.fromEntries(toolRegistry.map((t) => [t.id, true]))
    expect(toolGroupsForMatterType(type, onlyMap(all), false).map((g) => g.group.id)).toEqual(groups)
  })
  it('names the groups and offers a phone only the diary, whatever is switched on', () => {
    expect(toolNavGroups.map((g) => g.label)).toEqual(['Conveyancing', 'Probate & Wills', 'Family', 'Practice & risk', 'Ops & letters'])
    const all = Object.fromEntries(toolRegistry.map((t) => [t.id, true]))
    const phone = buildToolNavigation(onlyMap(all), true)
    expect(phone.map((g) => [g.group.id, g.items.map((i) => [i.id, i.to, i.label])])).toEqual([['accounts', [['deadline-diary', '/tools/deadline-diary', 'Deadline & Diary Tracker']]]])
    expect(toolGroupsForMatterType('residential_purchase', onlyMap(all), true).map((g) => g.group.id)).toEqual(['accounts'])
  })
})

describe('tool registration', () => {
  const reg = (id: string, order: number) => ({ default: { id, order, name: id, description: '', icon: (() => null) as never, enablement: { defaultOn: false, order } } satisfies ToolRegistration })
  it('takes each tool from its own folder, in order, and refuses a folder named otherwise', () => {
    expect(collectRegistrations({ '../tools/b/index.ts': reg('b', 2), '../tools/a/index.ts': reg('a', 1) }).map((r) => r.id)).toEqual(['a', 'b'])
    expect(() => collectRegistrations({ '../tools/a/index.ts': reg('b', 1) })).toThrow('must have the id "a"')
  })
  it('lists the tools in Settings and the navigation in their places', () => {
    expect(defaultOnToolIds).toEqual([
      'matter-intake', 'contract-for-sale', 'searches-due-diligence', 'requisitions-on-title', 'stamp-duty', 'closing-statement', 'pra-builder',
      'title-defects-resolver', 'leasehold-mud', 'statutory-declarations', 'letters-notices', 'deadline-diary', 'undertakings-register', 'firm-compliance',
    ])
    expect(optionalToolIds).toEqual(['will-drafter', 'inheritance-tax', 'court-bundle', 'agricultural-farm', 'client-account', 'time-billing', 'family-law-separation'])
    expect(Object.fromEntries(toolNavGroups.map((g) => [g.id, g.toolIds]))).toEqual({
      conveyancing: ['matter-intake', 'contract-for-sale', 'searches-due-diligence', 'requisitions-on-title', 'stamp-duty', 'closing-statement', 'pra-builder', 'title-defects-resolver', 'leasehold-mud', 'statutory-declarations'],
      probate_wills: ['inheritance-tax', 'will-drafter'],
      family: ['family-law-separation'],
      litigation: ['undertakings-register', 'court-bundle'],
      accounts: ['deadline-diary', 'firm-compliance', 'letters-notices', 'client-account', 'time-billing'],
    })
  })
})

describe('the registry', () => {
  // Every full listing takes this order; the names are the ones every screen shows.
  it('holds the tools in their order, each with its name and icon', () => {
    expect(toolRegistry.map((t) => [t.id, t.name, t.icon])).toEqual([
      ['matter-intake', 'Case Intake', UserPlus],
      ['contract-for-sale', 'Contract for Sale', FilePenLine],
      ['pra-builder', 'Land Registry Application Builder', Scale],
      ['stamp-duty', 'Stamp Duty Calculator', Calculator],
      ['requisitions-on-title', 'Requisitions on Title', ClipboardList],
      ['closing-statement', 'Closing Statement', Receipt],
      ['searches-due-diligence', 'Searches & Due Diligence', ShieldCheck],
      ['court-bundle', 'Court Bundle', BookOpen],
      ['inheritance-tax', 'Inheritance Tax', Landmark],
      ['undertakings-register', 'Undertakings Register', Handshake],
      ['deadline-diary', 'Deadline & Diary Tracker', CalendarClock],
      ['firm-compliance', 'Firm Compliance', ClipboardCheck],
      ['client-account', 'Client Account', Wallet],
      ['letters-notices', 'Letters & Notices Generator', Mail],
      ['statutory-declarations', 'Statutory Declarations & Affidavits', ScrollText],
      ['leasehold-mud', 'Leasehold & MUD', Building2],
      ['will-drafter', 'Will Drafter', FilePenLine],
      ['time-billing', 'Time Recording & Billing Assistant', Timer],
      ['title-defects-resolver', 'Title Defects & Investigation Resolver', ShieldAlert],
      ['agricultural-farm', 'Agricultural Land & Farm Transactions Suite', Tractor],
      ['family-law-separation', 'Family Law', HeartHandshake],
    ])
  })
  it('opens every tool in a case in its own workspace', () => {
    expect(toolRegistry.filter((t) => toolOpening(t).kind !== 'workspace').map((t) => t.id)).toEqual([])
  })
})

describe('tool names', () => {
  // The same lookup as the record sources, with an unknown id put in words.
  it.each([
    ['time-billing', 'Time Recording & Billing Assistant'],
    ['case-hub', 'Case Hub'],
    ['core', 'Matter record'],
    ['intake', 'Case Intake'],
    ['land-valuer', 'Land valuer'],
    ['client-portal', 'Client portal'],
    ['toString', 'ToString'],
    [null, ''],
  ])('%s reads as %s', (id, name) => {
    expect(toolLabel(id)).toBe(name)
  })
})
