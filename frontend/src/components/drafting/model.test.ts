import { describe, expect, it } from 'vitest'
import type { WillDraftDetail, WizardState } from './records'
import {
  checklistComplete, checklistSettled, completeDraft, continueProblem, defaultExecutionChecklist, executorNamesLine, formatMoney, formatPercent,
  intestacyRelationshipLabel, maritalLabel, maritalWords, matterTexts, modeLabel, moveWizard, severityLabels, splitList, templateCategories, wizardProgress, wizardSaveWord, wizardSteps,
} from './model'

const state = (current: WizardState['current_step'], completed: WizardState['completed_steps'] = []): WizardState =>
  ({ current_step: current, completed_steps: completed, step_valid: {} })

const bare = () => completeDraft({ matter_id: 'm', meta: {} } as unknown as WillDraftDetail)

describe('will drafter rules', () => {
  it('completes a draft that lacks parts', () => {
    const d = bare()
    expect(d.testator).toEqual({ full_name: '', address: '', is_married: false })
    expect(d.marital_status).toBe('single')
    expect(d.meta.mode).toBe('simple')
    expect(d.meta.catalog_version).toBe('2026.1')
    expect(d.wizard_state).toEqual(state('testator'))
    expect(d.execution_checklist).toHaveLength(9)
    expect(d.execution_checklist[6].label).toBe('Will attested by two independent witnesses')
    expect(d.trusts.remainder_beneficiaries).toEqual([])
    // A new draft's trusts hold the five required members alone: no duration,
    // tenant or notes is put in for the back end to read as given.
    expect(d.trusts).toEqual({
      discretionary_trust_enabled: false, discretionary_trust_beneficiaries: [], discretionary_trust_trustees: [],
      life_interest_enabled: false, remainder_beneficiaries: [],
    })
  })

  it.each([
    [undefined, 'Case not found.', 'No execution steps configured for this case.'],
    ['matter' as const, 'Matter not found.', 'No execution steps configured for this matter.'],
  ])('names the matter in the tool\'s own word (%s)', (word, notFound, noExecutionSteps) => {
    expect(matterTexts(word)).toEqual({ notFound, noExecutionSteps })
  })

  it('counts progress in whole percents, halves up', () => {
    expect(wizardProgress(state('guardians', ['testator']))).toBe(13)
    expect(wizardProgress(state('specific_gifts', ['testator', 'executors', 'guardians']))).toBe(38)
    expect(wizardProgress(state('review', ['testator', 'executors', 'guardians', 'specific_gifts', 'residuary', 'funeral', 'additional', 'review']))).toBe(100)
    expect(wizardProgress(state('executors', ['testator', 'testator']))).toBe(13)
    expect(wizardProgress(state('review', [...wizardSteps.map((s) => s.id), 'testator']))).toBe(100)
  })

  it.each([
    ['idle', null, null],
    ['saving', null, 'Saving'],
    ['saved', 'Saving', 'Saved'],
    ['error', 'Saving', 'Error'],
    ['pending', 'Saved', 'Saved'],
    ['pending', null, null],
  ] as const)('shows the save status %s (after %s) over the wizard as %s', (status, shown, word) => {
    expect(wizardSaveWord(status, shown)).toBe(word)
  })

  it.each([
    ['single', 'Single'],
    ['civil_partnership', 'Civil Partnership'],
    ['widowed', 'Widowed'],
  ])('prints the marital status %s on the review step as %s', (status, words) => {
    expect(maritalWords(status)).toBe(words)
  })

  it.each([
    ['children_or_kin', 'widowed', 'Children or next of kin', 'Widowed'],
    ['children', 'civil_partnership', 'Children', 'Civil partnership'],
    ['spouse', 'civil_partnership', 'Civil partner', 'Civil partnership'],
    ['spouse', 'married', 'Spouse', 'Married'],
    ['spouse', 'separated', 'Spouse', 'Separated'],
    ['parents', 'single', 'Parents', 'Single'],
  ])('shows the intestacy row %s of a testator %s as %s, the status as %s', (relationship, status, label, statusLabel) => {
    expect(intestacyRelationshipLabel(relationship, status)).toBe(label)
    expect(maritalLabel(status)).toBe(statusLabel)
  })

  it.each([
    [[], '—'],
    [[{ full_name: '' }, { full_name: '  ' }], '—'],
    [[{ full_name: 'Mary Byrne' }, { full_name: '' }, { full_name: 'Seán Byrne' }], 'Mary Byrne, Seán Byrne'],
  ])('lists the executors %j on the review step as %s', (executors, line) => {
    expect(executorNamesLine(executors)).toBe(line)
  })

  it('moves the wizard, completing the step it leaves once', () => {
    const now = new Date('2026-12-18T10:00:00Z')
    const back = moveWizard(state('executors', ['testator']), 'testator', now)
    expect(back).toEqual({ current_step: 'testator', completed_steps: ['testator', 'executors'], step_valid: {}, last_saved_at: '2026-12-18T10:00:00.000Z' })
    expect(moveWizard(back, 'executors', now).completed_steps).toEqual(['testator', 'executors'])
  })

  it('holds Continue on a step that is not done', () => {
    const d = bare()
    d.testator.full_name = '   '
    expect(continueProblem(d, 'testator')).toBe("Enter the testator's full name")
    expect(continueProblem(d, 'executors')).toBe('Appoint at least one executor')
    expect(continueProblem(d, 'residuary')).toBe('Add at least one residuary beneficiary')
    expect(continueProblem(d, 'guardians')).toBeNull()
    d.testator.full_name = 'Seán Byrne'
    expect(continueProblem(d, 'testator')).toBeNull()
  })

  it.each([
    [[], [], 'Add at least one residuary beneficiary'],
    [['', ' '], [' '], 'Add at least one residuary beneficiary'],
    [[''], ['50%'], null],
    [['', 'Mary Byrne'], ['', ''], null],
  ])('holds Continue on the residuary step for the names %j with the shares %j: %s', (names, shares, toast) => {
    const d = bare()
    d.residuary.primary_beneficiaries = names
    d.residuary.shares = shares
    expect(continueProblem(d, 'residuary')).toBe(toast)
  })

  it('counts execution steps two ways', () => {
    const items = defaultExecutionChecklist().slice(0, 3)
    items[0].status = 'complete'
    items[1].status = 'na'
    expect(checklistSettled(items)).toBe(2)
    expect(checklistComplete(items)).toEqual({ done: 1, percent: 33 })
    expect(checklistComplete([])).toEqual({ done: 0, percent: 0 })
  })

  it.each([
    // complete, of, percent: each a true half, which a binary fraction puts just below .5
    [23, 40, 58],
    [69, 120, 58],
    [57, 200, 29],
  ])('takes %d of %d complete execution steps, a true half, up to %d per cent', (done, all, percent) => {
    const step = defaultExecutionChecklist()[0]
    const items = Array.from({ length: all }, (_, i) => ({ ...step, status: i < done ? 'complete' : 'pending' }) as typeof step)
    expect(checklistComplete(items)).toEqual({ done, percent })
  })

  it('shows each severity by its name with a capital initial', () => {
    expect(['info', 'warning', 'error', 'critical'].map((s) => severityLabels[s])).toEqual(['Info', 'Warning', 'Error', 'Critical'])
  })

  it('formats money, percents, modes and lists the Irish way', () => {
    expect(formatMoney(485000)).toBe('€485,000.00')
    expect(formatMoney(null)).toBe('—')
    expect(formatPercent(66.67)).toBe('66.7%')
    expect(formatPercent(100)).toBe('100.0%')
    expect(modeLabel('full_planning')).toBe('Full planning')
    expect(modeLabel('other')).toBe('Simple will')
    expect(templateCategories.map((c) => c.label)).toEqual(['Simple will', 'Mirror will — testator A', 'Mirror will — testator B', 'Codicil', 'Letter of advice',
      'Executor pack', 'Discretionary trust schedule', 'Life interest trust schedule', 'Asset summary', 'Custom blank'])
    expect(splitList(' Aoife, , Cian ,')).toEqual(['Aoife', 'Cian'])
  })
})

describe('which screen a workspace address shows', () => {
  it('takes the tab, then an alias, then the first tab', async () => {
    const { draftScreenFor, workspaceTabs } = await import('./model')
    const familyLawTabs = [
      { id: 'overview', label: 'Overview', screen: 'overview' },
      { id: 'calculators', label: 'Calculators', screen: 'planning' },
      { id: 'consent-order', label: 'Consent order', screen: 'intestacy' },
      { id: 'history', label: 'History', screen: 'audit' },
    ] as const
    const cases: [string, string][] = [['calculators', 'planning'], ['consent-order', 'intestacy'], ['history', 'audit'], ['planning', 'planning'], ['nonesuch', 'overview']]
    for (const [segment, screen] of cases) expect(draftScreenFor(segment, familyLawTabs, { planning: 'planning' })).toBe(screen)
    // The will drafter's History is its audit trail; its saved drafts are under Versions.
    expect(draftScreenFor('history', workspaceTabs)).toBe('audit')
    expect(draftScreenFor('versions', workspaceTabs)).toBe('versions')
  })
})
