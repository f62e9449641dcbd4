// The review step's possible duplicates: a check that failed says so with its
// reason and "Try again" where the list would be, never an empty list that
// reads as no duplicates; a check that answered lists them with its own words.
// The risk assessment likewise: a failed evaluation clears the last one and
// says so with its reason and "Try again", which shows the new one.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter, Route, Routes } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, mountEachTest, untilDrawn } from '../../lib/testRoot'
import type { DuplicateCandidate, IntakeDetail, IntakeEvaluation } from './api'
import WizardPage, { ReviewStep } from './WizardPage'

const intakeApi = vi.hoisted(() => ({ getDraft: vi.fn(), saveDraft: vi.fn(), listTemplates: vi.fn(), evaluate: vi.fn(), checkDuplicates: vi.fn(), finalize: vi.fn(), searchClients: vi.fn() }))
vi.mock('./api', () => intakeApi)
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session: { profileId: 'p1' } }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: null }) }))
const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }))
vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), toasts) }))

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })

const detail = {
  clients: [{ display_name: 'Aoife Brennan' }], matter_scope: { category_label: 'Residential Purchase', description: 'Purchase' }, property: null,
  meta: { finalize_acknowledged: true, conflict_override_note: null, conflict_override_confirmed: false },
} as unknown as IntakeDetail
const match: DuplicateCandidate = { matter_id: 'm1', title: 'Brennan purchase', reference: null, client_name: 'Aoife Brennan', match_reason: 'Similar client name', similarity_score: 40 }

describe('intake review duplicates', () => {
  it.each<[string, DuplicateCandidate[], unknown, { failed: string } | string[]]>([
    ['a check that failed before any answer', [], 'Database error: locked', { failed: 'Possible duplicate matters could not be read: Database error: locked' }],
    ['a check that failed after one found a match', [match], new Error('disk I/O error'), { failed: 'Possible duplicate matters could not be read: disk I/O error' }],
    ['a check that found a match', [match], null, ['Brennan purchase (Similar client name) — score 40']],
    ['a check that found none', [], null, []],
  ])('%s', async (_case, duplicates, failure, shown) => {
    const recheck = vi.fn()
    await act(async () => root.render(
      <ReviewStep detail={detail} edit={() => {}} evaluation={null} evaluationFailure={null} reevaluating={false} reevaluate={() => {}} duplicates={duplicates} duplicatesFailure={failure} rechecking={false} dupAck={false} setDupAck={() => {}} recheck={recheck} />,
    ))
    const failed = host.querySelector('[data-testid="intake-duplicates-unread"]')
    const list = [...host.querySelectorAll('[data-testid="intake-duplicates"] li')].map((li) => li.textContent)
    const ack = host.querySelector('#intake-dup-ack')
    if (!Array.isArray(shown)) {
      expect(failed?.querySelector('[role="alert"]')?.textContent).toBe(shown.failed)
      expect(list).toEqual([])
      expect(ack).toBeNull()
      const again = failed!.querySelector('button')!
      expect(again.textContent).toBe('Try again')
      await act(async () => again.click())
      expect(recheck).toHaveBeenCalledTimes(1)
      return
    }
    expect(failed).toBeNull()
    expect(list).toEqual(shown)
    expect(ack !== null).toBe(shown.length > 0)
  })
})

const onReview = {
  ...detail,
  clients: [{ id: 'c1', client_type: 'individual', display_name: 'Aoife Brennan', is_repeat_client: false }],
  meta: { ...detail.meta, mode: 'quick', template_id: 'litigation', current_step: 'review', completed_steps: [], finalize_acknowledged: false },
} as unknown as IntakeDetail
const assessed = (score: 'low' | 'high', numeric: number): IntakeEvaluation => ({
  score, numeric_score: numeric, factors: [], aml_blockers: [], conflict_blockers: [], missing_required_fields: [], can_finalize: true, cdd_recommendation: `${score} CDD`,
})

describe('the intake review risk assessment', () => {
  const riskCard = () => host.querySelector('[data-testid="intake-risk-card"]')
  const failedLine = () => host.querySelector('[data-testid="intake-risk-unread"]')
  it.each<[string, () => void]>([
    ['a re-check of the same draft', () => buttonNamed('Re-check duplicates').click()],
    ['an edit', () => host.querySelector<HTMLInputElement>('#intake-reviewed')!.click()],
  ])('after %s whose evaluation fails', async (_case, ask) => {
    intakeApi.getDraft.mockResolvedValue(onReview)
    intakeApi.listTemplates.mockResolvedValue([])
    intakeApi.saveDraft.mockImplementation(async (d: IntakeDetail) => d)
    intakeApi.checkDuplicates.mockResolvedValue([match])
    intakeApi.evaluate.mockReset()
    intakeApi.evaluate.mockResolvedValueOnce(assessed('high', 72)).mockRejectedValueOnce('Database error: locked').mockResolvedValue(assessed('low', 10))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(
      <QueryClientProvider client={client}><MemoryRouter initialEntries={['/tools/matter-intake/wizard/d1']}>
        <Routes><Route path="/tools/matter-intake/wizard/:draftId" element={<WizardPage />} /></Routes>
      </MemoryRouter></QueryClientProvider>,
    ))
    await untilDrawn(() => expect(riskCard()?.textContent).toContain('(72/100)'))
    await act(async () => ask())
    await untilDrawn(() => expect(failedLine()).not.toBeNull())
    expect(failedLine()!.querySelector('[role="alert"]')?.textContent).toBe('The risk assessment could not be read: Database error: locked')
    // The last assessment is not shown as the draft's now.
    expect(riskCard()).toBeNull()
    expect(host.textContent).not.toContain('72/100')
    const again = failedLine()!.querySelector('button')!
    expect(again.textContent).toBe('Try again')
    await act(async () => again.click())
    await untilDrawn(() => expect(riskCard()?.textContent).toContain('(10/100)'))
    expect(failedLine()).toBeNull()
  })
})

// The partner's override of a conflict is asked for only while the
// evaluation reports conflict blockers; an emptied reason stores none.
describe('the review step override of a conflict', () => {
  it.each<[string, IntakeEvaluation | null, boolean]>([
    ['no evaluation back yet', null, false],
    ['fields missing, no conflict', { ...assessed('low', 10), can_finalize: false, missing_required_fields: ['Matter description is required'] }, false],
    ['a conflict blocker', { ...assessed('high', 72), can_finalize: false, conflict_blockers: ['Conflict flagged: partner override required'] }, true],
  ])('%s', async (_case, evaluation, asked) => {
    let current = detail
    const draw = () => root.render(
      <ReviewStep detail={current} edit={(update) => { current = update(current); draw() }} evaluation={evaluation} evaluationFailure={null} reevaluating={false} reevaluate={() => {}} duplicates={[]} duplicatesFailure={null} rechecking={false} dupAck={false} setDupAck={() => {}} recheck={() => {}} />,
    )
    await act(async () => draw())
    const note = () => host.querySelector<HTMLInputElement>('#intake-override-note')
    const confirmed = () => host.querySelector<HTMLInputElement>('#intake-override-confirmed')
    expect([note() !== null, confirmed() !== null]).toEqual([asked, asked])
    if (!asked) return
    expect([...host.querySelectorAll('label[for^="intake-override-"]')].map((l) => l.textContent))
      .toEqual(['Partner / supervisor override reason', 'Partner / supervisor override confirmed'])
    await enterValue(note()!, 'Approved by the managing partner')
    expect(current.meta.conflict_override_note).toBe('Approved by the managing partner')
    await enterValue(note()!, '')
    expect(current.meta.conflict_override_note).toBeNull()
    await act(async () => confirmed()!.click())
    expect(current.meta.conflict_override_confirmed).toBe(true)
  })
})

const wizard = (draft: IntakeDetail) => {
  intakeApi.getDraft.mockResolvedValue(draft)
  intakeApi.listTemplates.mockResolvedValue([])
  intakeApi.saveDraft.mockReset()
  intakeApi.saveDraft.mockImplementation(async (d: IntakeDetail) => d)
  intakeApi.checkDuplicates.mockResolvedValue([])
  intakeApi.evaluate.mockReset()
  intakeApi.evaluate.mockResolvedValue(assessed('low', 10))
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  return act(async () => root.render(
    <QueryClientProvider client={client}><MemoryRouter initialEntries={['/tools/matter-intake/wizard/d1']}>
      <Routes><Route path="/tools/matter-intake/wizard/:draftId" element={<WizardPage />} /></Routes>
    </MemoryRouter></QueryClientProvider>,
  ))
}

// A draft may hold a key date that is no day (an older one kept "next
// Tuesday", an imported one a time after the day): the dates step shows each
// such date as it is in its own field, with a way to clear it, whichever key
// date it is, and finalising refuses it in the back end's words.
describe('an intake date that is no day', () => {
  const dated = (step: string, dates: Record<string, string>) => ({
    ...onReview, meta: { ...onReview.meta, current_step: step, finalize_acknowledged: true }, dates: { instruction_date: '2026-01-05', ...dates },
  } as unknown as IntakeDetail)
  const labelled = (label: string) => {
    const label_ = [...host.querySelectorAll('label')].find((l) => l.textContent === label)
    return label_ ? host.querySelector<HTMLInputElement>(`#${label_.htmlFor}`) : null
  }

  it.each([
    ['completion', 'next Tuesday', 'Target completion'],
    ['completion', '2026-07-01 ', 'Target completion'],
    ['completion', '2026-02-30', 'Target completion'],
    ['contract_signed', '2026-01-05T09:00', 'Contract signed'],
    ['contract_signed', '2026-3-1', 'Contract signed'],
    ['stamp_duty_due', 'soon', 'Stamp duty due'],
  ])('the dates step shows %s kept as %j and clears it', async (key, kept, label) => {
    await wizard(dated('dates', { [key]: kept }))
    await untilDrawn(() => expect(labelled(label)).not.toBeNull())
    const field = labelled(label)!
    expect(field.value).toBe(kept)
    const note = document.getElementById(field.getAttribute('aria-describedby')!)!
    expect(note.textContent).toBe(`Kept as “${kept}”, which is not a day. Type or choose the day, or clear it.`)
    expect(labelled('Instruction date')!.getAttribute('aria-invalid')).toBeNull()
    await act(async () => note.querySelector('button')!.click())
    await untilDrawn(() => expect(field.getAttribute('aria-invalid')).toBeNull())
    // The cleared field stays, to take the day.
    expect(labelled(label)).toBe(field)
    await untilDrawn(() => expect(intakeApi.saveDraft).toHaveBeenCalled())
    // A cleared date leaves the document: its key is dropped, not sent as null.
    expect(intakeApi.saveDraft.mock.lastCall![0].dates).toStrictEqual({ instruction_date: '2026-01-05' })
  })

  it('finalising shows the refusal in words', async () => {
    intakeApi.finalize.mockRejectedValue('Validation error: Completion date must be a date (YYYY-MM-DD)')
    toasts.error.mockReset()
    await wizard(dated('review', { completion: 'next Tuesday' }))
    await untilDrawn(() => expect(buttonNamed('Finalize matter')).toBeTruthy())
    await act(async () => buttonNamed('Finalize matter').click())
    await untilDrawn(() => expect(toasts.error).toHaveBeenCalledWith('Completion date must be a date (YYYY-MM-DD)'))
  })
})

// The wizard edits the first client and the first party. An emptied optional
// text goes out as none, never as "", and the first party edit on a draft with
// no party makes one with the role "Vendor"; every other block is sent back as
// it was.
describe('the client and party steps', () => {
  const fullClient = {
    id: 'c1', client_type: 'company', display_name: 'Quayside Traders', email: 'info@quayside.ie', phone: '091 555 0100',
    address: '1 Dock Road', company_name: 'Quayside Traders Limited', company_number: '654321', capacity: 'Director', is_repeat_client: true,
  }
  const secondClient = { ...fullClient, id: 'c2', client_type: 'individual', display_name: 'Seán Walsh', is_repeat_client: false }
  const party = { name: 'Harbour Supplies Ltd', role: "Vendor's solicitor", solicitor_firm: 'Byrne & Co', contact_email: 'desk@byrne.ie', contact_phone: '01 555 0199' }
  const secondParty = { ...party, name: 'Máire Kelly', role: 'Vendor' }
  const blankParty = { name: '', role: 'Vendor', solicitor_firm: null, contact_email: null, contact_phone: null }
  const drawn = (label: string) => {
    const label_ = [...host.querySelectorAll('label')].find((l) => l.textContent === label)
    return label_ ? host.querySelector<HTMLInputElement>(`#${label_.htmlFor}`) : null
  }
  it.each<[string, string, Partial<IntakeDetail>, string, string, 'clients' | 'opposing_parties', unknown[]]>([
    ['the email emptied', 'clients', { clients: [fullClient, secondClient] } as Partial<IntakeDetail>, 'Email', '', 'clients', [{ ...fullClient, email: null }, secondClient]],
    ['the phone emptied', 'clients', { clients: [fullClient] } as Partial<IntakeDetail>, 'Phone', '', 'clients', [{ ...fullClient, phone: null }]],
    ['the company name emptied', 'clients', { clients: [fullClient] } as Partial<IntakeDetail>, 'Company name', '', 'clients', [{ ...fullClient, company_name: null }]],
    ['the CRO number emptied', 'clients', { clients: [fullClient] } as Partial<IntakeDetail>, 'CRO number', '', 'clients', [{ ...fullClient, company_number: null }]],
    ['a name typed on a draft with no client', 'clients', { clients: [] }, 'Display name', 'Niamh Walsh', 'clients', [{
      id: expect.stringMatching(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/), client_type: 'individual', display_name: 'Niamh Walsh',
      email: null, phone: null, address: null, company_name: null, company_number: null, capacity: null, is_repeat_client: false,
    }]],
    ['the solicitor firm emptied', 'opposing_parties', { opposing_parties: [party, secondParty] }, 'Solicitor firm', '', 'opposing_parties', [{ ...party, solicitor_firm: null }, secondParty]],
    ['a party name typed on a draft with no party', 'opposing_parties', { opposing_parties: [] }, 'Party name', 'Harbour Supplies Ltd', 'opposing_parties', [{ ...blankParty, name: 'Harbour Supplies Ltd' }]],
    ['a solicitor firm typed on a draft with no party', 'opposing_parties', { opposing_parties: [] }, 'Solicitor firm', 'Byrne & Co', 'opposing_parties', [{ ...blankParty, solicitor_firm: 'Byrne & Co' }]],
  ])('%s', async (_case, step, held, label, typed, list, sent) => {
    intakeApi.getDraft.mockResolvedValue({
      ...onReview, opposing_parties: [], ...held, meta: { ...onReview.meta, mode: 'full', current_step: step },
    } as unknown as IntakeDetail)
    intakeApi.listTemplates.mockResolvedValue([])
    intakeApi.saveDraft.mockReset()
    intakeApi.saveDraft.mockImplementation(async (d: IntakeDetail) => d)
    intakeApi.checkDuplicates.mockResolvedValue([])
    intakeApi.evaluate.mockResolvedValue(assessed('low', 10))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(
      <QueryClientProvider client={client}><MemoryRouter initialEntries={['/tools/matter-intake/wizard/d1']}>
        <Routes><Route path="/tools/matter-intake/wizard/:draftId" element={<WizardPage />} /></Routes>
      </MemoryRouter></QueryClientProvider>,
    ))
    await untilDrawn(() => expect(drawn(label)).not.toBeNull())
    await enterValue(drawn(label)!, typed)
    await untilDrawn(() => expect(intakeApi.saveDraft).toHaveBeenCalled())
    expect(intakeApi.saveDraft.mock.lastCall![0][list]).toStrictEqual(sent)
  })
})

// The repeat-client search asks only for a query that is not blank, and each
// hit is its name, then " · " and its e-mail when it has one.
describe('the repeat-client search', () => {
  const remembered = (id: string, name: string, email: string | null) => ({
    id, display_name: name, client_type: 'individual', email, phone: null, address: null, company_number: null, last_matter_id: null, last_intake_at: '2026-01-05T09:00:00Z',
  })
  it.each<[string, string, string[] | null]>([
    ['a query of spaces', '   ', null],
    ['an empty query', '', null],
    ['a name', 'Murphy', ['Aoife Murphy · aoife@example.ie', 'Seán Murphy']],
  ])('%s', async (_case, query, hits) => {
    intakeApi.getDraft.mockResolvedValue({ ...onReview, meta: { ...onReview.meta, current_step: 'clients' } })
    intakeApi.listTemplates.mockResolvedValue([])
    intakeApi.saveDraft.mockImplementation(async (d: IntakeDetail) => d)
    intakeApi.evaluate.mockResolvedValue(assessed('low', 10))
    intakeApi.searchClients.mockReset()
    intakeApi.searchClients.mockResolvedValue([remembered('r1', 'Aoife Murphy', 'aoife@example.ie'), remembered('r2', 'Seán Murphy', null)])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(
      <QueryClientProvider client={client}><MemoryRouter initialEntries={['/tools/matter-intake/wizard/d1']}>
        <Routes><Route path="/tools/matter-intake/wizard/:draftId" element={<WizardPage />} /></Routes>
      </MemoryRouter></QueryClientProvider>,
    ))
    await untilDrawn(() => expect(host.querySelector('#intake-client-search')).not.toBeNull())
    await enterValue(host.querySelector<HTMLInputElement>('#intake-client-search')!, query)
    await act(async () => buttonNamed('Search').click())
    const shown = () => [...host.querySelectorAll('ul button')].map((b) => b.textContent)
    if (hits) {
      await untilDrawn(() => expect(shown()).toEqual(hits))
      expect(intakeApi.searchClients).toHaveBeenCalledWith('p1', query)
    } else {
      await act(async () => {})
      expect(intakeApi.searchClients).not.toHaveBeenCalled()
      expect(shown()).toEqual([])
    }
  })
})

// A check that stops finalising says why and leaves the draft as it is: no
// save and no finalise are sent.
describe('finalising refused on the review step', () => {
  const blocked = (e: Partial<IntakeEvaluation>): IntakeEvaluation => ({ ...assessed('high', 80), can_finalize: false, ...e })
  it.each<[string, boolean, IntakeEvaluation, DuplicateCandidate[], string]>([
    ['the review not confirmed', false, assessed('low', 10), [], 'Please confirm you have reviewed the intake'],
    ['a conflict without an override', true, blocked({ conflict_blockers: ['Acting for both sides'], missing_required_fields: ['Client email'] }), [], 'Conflict override required before finalizing'],
    ['a required field missing', true, blocked({ missing_required_fields: ['Client email'] }), [], 'Complete required fields before finalizing'],
    ['a possible duplicate not acknowledged', true, assessed('low', 10), [match], 'Acknowledge possible duplicate matters before finalizing'],
  ])('%s', async (_case, reviewed, evaluation, duplicates, said) => {
    intakeApi.getDraft.mockResolvedValue({ ...onReview, meta: { ...onReview.meta, finalize_acknowledged: reviewed } })
    intakeApi.listTemplates.mockResolvedValue([])
    intakeApi.saveDraft.mockReset()
    intakeApi.saveDraft.mockImplementation(async (d: IntakeDetail) => d)
    intakeApi.finalize.mockReset()
    intakeApi.checkDuplicates.mockResolvedValue(duplicates)
    intakeApi.evaluate.mockReset()
    intakeApi.evaluate.mockResolvedValue(evaluation)
    toasts.error.mockReset()
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(
      <QueryClientProvider client={client}><MemoryRouter initialEntries={['/tools/matter-intake/wizard/d1']}>
        <Routes><Route path="/tools/matter-intake/wizard/:draftId" element={<WizardPage />} /></Routes>
      </MemoryRouter></QueryClientProvider>,
    ))
    await untilDrawn(() => expect(host.querySelector('[data-testid="intake-risk-card"]')?.textContent).toContain(`(${evaluation.numeric_score}/100)`))
    await untilDrawn(() => expect(host.querySelector('#intake-dup-ack') !== null).toBe(duplicates.length > 0))
    await act(async () => buttonNamed('Finalize matter').click())
    await untilDrawn(() => expect(toasts.error).toHaveBeenCalledWith(said))
    expect(intakeApi.saveDraft).not.toHaveBeenCalled()
    expect(intakeApi.finalize).not.toHaveBeenCalled()
  })
})

// Finalising says the new matter's reference when it has one, then opens it.
// The wizard on draft d1, with the matter page it opens once finalised.
async function openWizardBesideTheMatter() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => root.render(
    <QueryClientProvider client={client}><MemoryRouter initialEntries={['/tools/matter-intake/wizard/d1']}>
      <Routes>
        <Route path="/tools/matter-intake/wizard/:draftId" element={<WizardPage />} />
        <Route path="/matters/:id" element={<p data-testid="opened">opened</p>} />
      </Routes>
    </MemoryRouter></QueryClientProvider>,
  ))
}

describe('a finalised intake', () => {
  it.each<[string, string | null, string]>([
    ['with a reference', '2027/0004', 'Matter created: 2027/0004'],
    ['without a reference', null, 'Matter created'],
    ['with a reference of blanks', '   ', 'Matter created'],
  ])('%s', async (_case, reference, said) => {
    intakeApi.getDraft.mockResolvedValue({ ...onReview, meta: { ...onReview.meta, finalize_acknowledged: true } })
    intakeApi.listTemplates.mockResolvedValue([])
    intakeApi.saveDraft.mockImplementation(async (d: IntakeDetail) => d)
    intakeApi.checkDuplicates.mockResolvedValue([])
    intakeApi.evaluate.mockReset()
    intakeApi.evaluate.mockResolvedValue(assessed('low', 10))
    intakeApi.finalize.mockResolvedValue({ matter_id: 'm9', reference, propagation_manifest: [] })
    toasts.success.mockReset()
    await openWizardBesideTheMatter()
    await untilDrawn(() => expect(host.querySelector('[data-testid="intake-risk-card"]')).not.toBeNull())
    await act(async () => buttonNamed('Finalize matter').click())
    await untilDrawn(() => expect(host.querySelector('[data-testid="opened"]')).not.toBeNull())
    expect(toasts.success.mock.calls).toEqual([[said]])
  })

  // A draft save that fails does not hold the matter back: the intake goes out
  // as the screen holds it, and finalising stores it into the draft itself.
  it('after a failed draft save, with the edit the save lost', async () => {
    intakeApi.getDraft.mockResolvedValue(onReview)
    intakeApi.listTemplates.mockResolvedValue([])
    intakeApi.saveDraft.mockReset()
    intakeApi.saveDraft.mockRejectedValue('Database error: locked')
    intakeApi.checkDuplicates.mockResolvedValue([])
    intakeApi.evaluate.mockReset()
    intakeApi.evaluate.mockResolvedValue(assessed('low', 10))
    intakeApi.finalize.mockReset()
    intakeApi.finalize.mockResolvedValue({ matter_id: 'm9', reference: null, propagation_manifest: [] })
    await openWizardBesideTheMatter()
    await untilDrawn(() => expect(host.querySelector('[data-testid="intake-risk-card"]')).not.toBeNull())
    await act(async () => host.querySelector<HTMLInputElement>('#intake-reviewed')!.click())
    await act(async () => buttonNamed('Finalize matter').click())
    await untilDrawn(() => expect(host.querySelector('[data-testid="opened"]')).not.toBeNull())
    expect(intakeApi.saveDraft).toHaveBeenCalled()
    expect(intakeApi.finalize).toHaveBeenCalledTimes(1)
    expect(intakeApi.finalize.mock.calls[0][0].meta.finalize_acknowledged).toBe(true)
  })
})

// The AML step: each check's status by its label, a two-line notes field, the
// two screening boxes and the pathway's hint; ticking one box stores it alone.
// The signature lines are carried, never shown: the save sends them as read.
describe('the intake AML step', () => {
  it('offers the statuses by their labels, stores a ticked box alone and carries the signature lines as read', async () => {
    const signatures = [
      { id: 'client_sig', label: 'Client signature', party_name: 'Aoife Brennan' },
      { id: 'witness', label: 'Witness signature', party_name: '' },
    ]
    await wizard({
      ...onReview, meta: { ...onReview.meta, current_step: 'aml' },
      aml: { items: [{ key: 'id_verified', label: 'Client ID verified', status: 'waived', notes: null }], pep_screening: false, sanctions_screening: false, cdd_pathway: null },
      signatures,
    } as unknown as IntakeDetail)
    await untilDrawn(() => expect(host.querySelector('[data-testid="intake-aml-item"]')).not.toBeNull())
    expect(host.textContent).toContain('AML / KYC checklist')
    const status = host.querySelector<HTMLSelectElement>('#intake-aml-0')!
    expect([...status.options].map((o) => [o.value, o.textContent])).toEqual([
      ['not_started', 'Not started'], ['in_progress', 'In progress'], ['complete', 'Complete'], ['waived', 'Waived'], ['not_applicable', 'N/A'],
    ])
    expect(status.value).toBe('waived')
    const notes = host.querySelector<HTMLTextAreaElement>('#intake-aml-notes-0')!
    expect([notes.rows, notes.placeholder]).toEqual([2, 'Notes'])
    expect(host.querySelector<HTMLInputElement>('#intake-cdd')!.placeholder).toBe('Standard / simplified / enhanced CDD')
    expect([...host.querySelectorAll('label[for="intake-pep"], label[for="intake-sanctions"]')].map((l) => l.textContent))
      .toEqual(['PEP screening completed', 'Sanctions screening completed'])
    await act(async () => host.querySelector<HTMLInputElement>('#intake-pep')!.click())
    await untilDrawn(() => expect(intakeApi.saveDraft.mock.lastCall?.[0].aml).toEqual({
      items: [{ key: 'id_verified', label: 'Client ID verified', status: 'waived', notes: null }], pep_screening: true, sanctions_screening: false, cdd_pathway: null,
    }))
    expect(intakeApi.saveDraft.mock.lastCall?.[0].signatures).toEqual(signatures)
    expect(host.textContent).not.toContain('Client signature')
  })
})
