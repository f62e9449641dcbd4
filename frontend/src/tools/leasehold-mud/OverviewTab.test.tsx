// The overview's constitution card. An upload changes the stored document and
// the reload replaces the working copy: an edit still waiting for its autosave
// is stored before the upload is sent. What the card shows of an upload, when
// the property card is shown, how the risk flags are shown and counted, and
// which queries count as open.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const calls = vi.hoisted(() => [] as string[])
vi.mock('../../lib/fileChooser', async (original) => ({ ...(await original<object>()),
  chooseFile: async () => ({ name: 'constitution.txt', dataUrl: async () => 'data:text/plain;base64,QQ==' }) }))
vi.mock('./api', async (original) => ({ ...(await original<object>()), lmudApi: {
  uploadConstitution: async () => { calls.push('upload'); return { constitution: { clauses: [] } } },
} }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import { OverviewTab } from './OverviewTab'
import { completeDetail } from './model'
import type { ConstitutionUpload, LmudDetail, QueryEntry, RiskFlag } from './api'

const { screen } = screenEachTest()

describe('the leasehold overview', () => {
  it('stores a waiting edit before it uploads a constitution', async () => {
    calls.length = 0
    const saveWaitingEdit = async () => { calls.push('save') }
    const reload = async () => { calls.push('reload') }
    await act(async () => screen.root.render(
      <MemoryRouter><OverviewTab matterId="m1" detail={completeDetail({ matter_id: 'm1' })} edit={() => {}} reload={reload} saveWaitingEdit={saveWaitingEdit} /></MemoryRouter>))
    await act(async () => buttonNamed('Upload constitution').click())
    await vi.waitFor(() => expect(calls).toEqual(['save', 'upload', 'reload']))
  })

  // The card names the kind of file in capitals, each clause's category by its
  // label with its confidence, and a text preview only when there is text.
  const upload = (over: Partial<ConstitutionUpload>): ConstitutionUpload => ({
    id: 'u1', file_name: 'omc-constitution', file_path: '/data/omc', source_type: 'plain_text',
    uploaded_at: '2026-03-01T09:30:00+00:00', clauses: [], raw_text_preview: '', ...over,
  })
  it.each([
    { what: 'plain text with a clause and its text', sent: upload({
      clauses: [{ category: 'service_charge', title: 'Service charge', excerpt: 'The owner pays a share.', confidence: 85 }],
      raw_text_preview: 'The owner pays a share.' }),
      shown: ['omc-constitution', 'PLAIN TEXT · ', 'Service charge', 'Confidence 85%', 'The owner pays a share.', 'Text preview'],
      absent: ['No key clauses detected'] },
    { what: 'a Word file with no clauses and no text', sent: upload({ source_type: 'docx' }),
      shown: ['DOCX · ', 'No key clauses detected — review the uploaded document manually.'],
      absent: ['Text preview', 'Confidence'] },
    { what: 'a PDF whose clause is of another kind', sent: upload({ source_type: 'pdf',
      clauses: [{ category: 'other', title: 'Pets', excerpt: 'No pets.', confidence: -1 }], raw_text_preview: 'No pets.' }),
      shown: ['PDF · ', 'Other', 'Confidence -1%', 'Text preview'], absent: ['other', 'No key clauses detected'] },
  ])('shows $what', async ({ sent, shown, absent }) => {
    await act(async () => screen.root.render(
      <MemoryRouter><OverviewTab matterId="m1" detail={completeDetail({ matter_id: 'm1', mud_constitution: sent })} edit={() => {}} reload={async () => {}} saveWaitingEdit={async () => {}} /></MemoryRouter>))
    const card = document.querySelector('[data-testid="lmud-constitution"]')!
    const text = card.textContent ?? ''
    for (const words of shown) expect(text).toContain(words)
    for (const words of absent) expect(text).not.toContain(words)
  })

  // The property card stands on the address alone: the other particulars
  // without it show no card.
  it.each([
    { what: 'an address', address: '4 Quay House', shown: true },
    { what: 'only a blank', address: ' ', shown: true },
    { what: 'no address', address: '', shown: false },
  ])('with $what the property card is shown: $shown', async ({ address, shown }) => {
    const detail = completeDetail({ matter_id: 'm1' })
    detail.property = { ...detail.property, property_address: address, development_name: 'Riverside Quay', unit_number: '12' }
    await act(async () => screen.root.render(
      <MemoryRouter><OverviewTab matterId="m1" detail={detail} edit={() => {}} reload={async () => {}} saveWaitingEdit={async () => {}} /></MemoryRouter>))
    const link = [...document.querySelectorAll('a')].find((a) => a.textContent === 'Edit property details')
    expect(link !== undefined).toBe(shown)
    if (shown) expect(link!.closest('div')!.parentElement!.textContent).toBe(`Property${address}Riverside QuayUnit 12Edit property details`)
  })

  // Each flag shows its label, its grade as a word, its description and a
  // "Mitigated" switch; the figure and the card's badge count the flags not
  // yet mitigated, and follow a switch as it is turned.
  it('counts the risk flags not yet mitigated and follows a switch', async () => {
    const flag = (key: string, severity: RiskFlag['severity'], mitigated: boolean): RiskFlag =>
      ({ key, label: `Label ${key}`, severity, description: `About ${key}`, mitigated, notes: null })
    let current: LmudDetail = { ...completeDetail({ matter_id: 'm1' }),
      risks: [flag('a', 'critical', false), flag('b', 'low', true), flag('c', 'medium', false)] }
    const render = () => screen.root.render(
      <MemoryRouter><OverviewTab matterId="m1" detail={current} edit={(change) => { current = change(current); render() }} reload={async () => {}} saveWaitingEdit={async () => {}} /></MemoryRouter>)
    await act(async () => render())
    const figure = () => document.querySelector('[data-testid="lmud-figure-risk-flags"]')!.textContent
    const title = () => document.querySelector('[data-testid="lmud-risks"] h2')!.textContent
    const row = (key: string) => document.querySelector(`[data-testid="lmud-risk-${key}"]`)!
    expect(row('a').textContent).toBe('Label aCriticalAbout aMitigated')
    expect(row('b').textContent).toBe('Label bLowMitigatedAbout bMitigated')
    expect([figure(), title()]).toEqual(['2', 'Risk flags2'])
    await act(async () => (row('c').querySelector('[role="switch"]') as HTMLButtonElement).click())
    expect(current.risks.map((r) => r.mitigated)).toEqual([false, true, true])
    expect([figure(), title()]).toEqual(['1', 'Risk flags1'])
    await act(async () => (row('a').querySelector('[role="switch"]') as HTMLButtonElement).click())
    expect([figure(), title()]).toEqual(['0', 'Risk flags'])
  })

  // A query is open until it is closed: raised and replied ones still count.
  it.each([
    { what: 'no queries', statuses: [], shown: '0' },
    { what: 'one of each stage', statuses: ['open', 'raised', 'replied', 'closed'], shown: '3' },
    { what: 'only raised and replied', statuses: ['raised', 'replied'], shown: '2' },
    { what: 'every one closed', statuses: ['closed', 'closed'], shown: '0' },
  ] as { what: string; statuses: QueryEntry['status'][]; shown: string }[])('with $what the open queries figure reads $shown', async ({ statuses, shown }) => {
    const queries = statuses.map((status, n): QueryEntry =>
      ({ id: `q${n}`, category: 'General', text: '', status, raised_at: null, reply_text: null, replied_at: null, assignee: null }))
    await act(async () => screen.root.render(
      <MemoryRouter><OverviewTab matterId="m1" detail={{ ...completeDetail({ matter_id: 'm1' }), queries }} edit={() => {}} reload={async () => {}} saveWaitingEdit={async () => {}} /></MemoryRouter>))
    expect(document.querySelector('[data-testid="lmud-figure-open-queries"]')!.textContent).toBe(shown)
  })
})
