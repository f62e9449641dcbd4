// The portal's status page as the client reads it: the greeting and the line
// under it from what the matter holds, the first six stages only, what the
// firm still needs, a signing button for each document not yet signed (and
// the signed line once one is), and a card in place of all of it when the
// link is refused or answers nothing.
import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import type { PortalStatus } from '../../api/portal'
import { screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ portalGetStatus: vi.fn() }))
vi.mock('../../api/portal', () => api)
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))
import { PortalSignPage, PortalStatusPage, PortalStatusProvider } from './PortalPages'

const { screen } = screenEachTest()

const eightStages = ['Closed', 'Completion', 'Contract', 'Funds in', 'Instructed', 'Lender pack', 'Post-completion', 'Registration']
  .map((label, i) => ({ label, status: ['green', 'amber', 'red', 'pending'][i % 4] }))

function status(over: Omit<Partial<PortalStatus>, 'matter'> & { matter?: Partial<PortalStatus['matter']> }): PortalStatus {
  return {
    valid: true,
    expires_at: '2027-01-16T10:00:00Z',
    uploads_count: 0,
    stages: eightStages,
    outstanding: [{ label: 'Contract — in progress', kind: 'stage' }, { label: 'Search fees received', kind: 'funds' }],
    esign_documents: [],
    ...over,
    matter: { matter_id: 'm1', reference: 'CS-9', property_address: '9 Ash Grove, Naas', client_first_name: 'Niamh', ...over.matter },
  }
}

type Case = {
  name: string
  answer: () => Promise<PortalStatus | null>
  heading: string | null
  line?: string
  signLinks?: string[]
  signedLine?: boolean
  card?: string
}

const cases: Case[] = [
  {
    name: 'a matter with a first name and a reference, two documents, one signed',
    answer: async () => status({ esign_documents: [{ id: 'e2', document_label: 'Contract', signed: false }, { id: 'e1', document_label: 'Engagement letter', signed: true }] }),
    heading: 'Hello Niamh',
    line: 'Ref CS-9 · 9 Ash Grove, Naas',
    signLinks: ['Sign Contract → /portal/tok-1/sign/e2'],
    signedLine: true,
  },
  {
    name: 'a matter without a first name, reference or address',
    answer: async () => status({ matter: { reference: null, property_address: null, client_first_name: null } }),
    heading: 'Hello',
    line: 'Your property purchase',
    signLinks: [],
    signedLine: false,
  },
  {
    name: 'a reference stored as blanks',
    answer: async () => status({ matter: { reference: '   ' } }),
    heading: 'Hello Niamh',
    line: '9 Ash Grove, Naas',
    signLinks: [],
    signedLine: false,
  },
  {
    name: 'a document queued with no label',
    answer: async () => status({ esign_documents: [{ id: 'e3', document_label: '', signed: false }] }),
    heading: 'Hello Niamh',
    signLinks: ['Sign document → /portal/tok-1/sign/e3'],
    signedLine: false,
  },
  {
    name: 'every document signed',
    answer: async () => status({ esign_documents: [{ id: 'e1', document_label: 'Contract', signed: true }] }),
    heading: 'Hello Niamh',
    signLinks: [],
    signedLine: true,
  },
  { name: 'a link the back end refuses', answer: () => Promise.reject('Portal link has expired'), heading: null, card: 'Portal link has expired' },
  { name: 'a link refused with no words', answer: () => Promise.reject(''), heading: null, card: 'Invalid link' },
  { name: 'an answer with no status', answer: async () => null, heading: null, card: 'Link unavailable' },
]

describe('the portal status page', () => {
  it.each(cases)('$name', async ({ answer, heading, line, signLinks, signedLine, card }) => {
    api.portalGetStatus.mockImplementation(answer)
    await act(async () => screen.root.render(
      <MemoryRouter>
        <PortalStatusProvider token="tok-1">
          <PortalStatusPage place={{ token: 'tok-1', base: '/portal/tok-1' }} />
        </PortalStatusProvider>
      </MemoryRouter>,
    ))
    await act(async () => {
      await vi.waitFor(() => expect(document.querySelector('[aria-label="Loading your case"]')).toBeNull())
    })
    expect(api.portalGetStatus).toHaveBeenCalledWith('tok-1')
    const links = [...document.querySelectorAll('a')].map((a) => `${a.textContent} → ${a.getAttribute('href')}`)
    if (card) {
      expect(document.querySelector('[role="alert"]')?.textContent).toBe(card)
      expect(document.querySelector('h1')).toBeNull()
      // Nothing to upload or sign is offered on a link that does not open.
      expect(links).toEqual([])
      return
    }
    expect(document.querySelector('h1')?.textContent).toBe(heading)
    if (line) expect(document.querySelector('h1')?.nextElementSibling?.textContent).toBe(line)
    const stages = [...document.querySelectorAll('[aria-labelledby="portal-progress"] li')].map((li) => li.textContent)
    expect(stages).toEqual(['ClosedDone', 'CompletionUnder way', 'ContractNeeds attention', 'Funds inNot started', 'InstructedDone', 'Lender packUnder way'])
    const needed = [...document.querySelectorAll('[aria-labelledby="portal-needed"] li')].map((li) => li.textContent)
    expect(needed).toEqual(['Contract — in progress', 'Search fees received'])
    expect(links.filter((l) => l.startsWith('Sign '))).toEqual(signLinks)
    expect(links).toContain('Upload ID → /portal/tok-1/upload')
    expect(document.body.textContent?.includes('Some documents signed — your solicitor has been notified.')).toBe(signedLine)
    expect(document.body.textContent).toContain('Link expires 16/01/2027')
  })
})

// Two stages, or two things still needed, may carry one label: each is its
// own row, on the first read and when the page is shown again and reads a
// list that has changed.
describe('the portal status page with rows of one label', () => {
  it('shows every row of each read', async () => {
    const rowsOf = (list: string) => [...document.querySelectorAll(`[aria-labelledby="${list}"] li`)].map((li) => li.textContent)
    const reads = [
      status({
        stages: [{ label: 'Instructed', status: 'green' }, { label: 'Searches', status: 'amber' }, { label: 'Searches', status: 'pending' }],
        outstanding: [{ label: 'Proof of address', kind: 'kyc' }, { label: 'Proof of address', kind: 'kyc' }],
      }),
      status({
        stages: [{ label: 'Instructed', status: 'green' }, { label: 'Contract', status: 'amber' }, { label: 'Searches', status: 'green' }, { label: 'Searches', status: 'pending' }],
        outstanding: [{ label: 'Photo ID', kind: 'kyc' }, { label: 'Proof of address', kind: 'kyc' }, { label: 'Proof of address', kind: 'kyc' }],
      }),
    ]
    const page = (shown: boolean) => (
      <MemoryRouter>
        <PortalStatusProvider token="tok-1">
          {shown && <PortalStatusPage place={{ token: 'tok-1', base: '/portal/tok-1' }} />}
        </PortalStatusProvider>
      </MemoryRouter>
    )
    api.portalGetStatus.mockResolvedValue(reads[0])
    await act(async () => screen.root.render(page(true)))
    await act(async () => {
      await vi.waitFor(() => expect(rowsOf('portal-progress')).toContain('InstructedDone'))
    })
    expect(rowsOf('portal-progress')).toEqual(['InstructedDone', 'SearchesUnder way', 'SearchesNot started'])
    expect(rowsOf('portal-needed')).toEqual(['Proof of address', 'Proof of address'])

    // Away from the page and back: it shows what it held, then the new read.
    await act(async () => screen.root.render(page(false)))
    api.portalGetStatus.mockResolvedValue(reads[1])
    await act(async () => screen.root.render(page(true)))
    await act(async () => {
      await vi.waitFor(() => expect(rowsOf('portal-progress')).toContain('ContractUnder way'))
    })
    expect(rowsOf('portal-progress')).toEqual(['InstructedDone', 'ContractUnder way', 'SearchesDone', 'SearchesNot started'])
    expect(rowsOf('portal-needed')).toEqual(['Photo ID', 'Proof of address', 'Proof of address'])
  })
})

// The signing page names the document it offers: by its label, or, for a
// request queued with none, as "document" rather than a name left blank.
describe('the portal signing page', () => {
  it.each([
    { label: 'Contract', signed: false, title: 'Document: Contract', lines: ['Download the Contract and read it through.'], button: 'Download Contract' },
    { label: '', signed: false, title: null, lines: ['Download the document and read it through.'], button: 'Download document' },
    { label: '  ', signed: false, title: null, lines: ['Download the document and read it through.'], button: 'Download document' },
    { label: '', signed: true, title: null, lines: ['The document is signed — thank you.'], button: null },
  ])('a request labelled $label, signed $signed', async ({ label, signed, title, lines, button }) => {
    api.portalGetStatus.mockResolvedValue(status({ esign_documents: [{ id: 'e3', document_label: label, signed }] }))
    await act(async () => screen.root.render(
      <MemoryRouter>
        <PortalStatusProvider token="tok-1">
          <PortalSignPage place={{ token: 'tok-1', base: '/portal/tok-1' }} docId="e3" />
        </PortalStatusProvider>
      </MemoryRouter>,
    ))
    await act(async () => {
      await vi.waitFor(() => expect(document.body.textContent).toContain(lines[0]))
    })
    expect(document.querySelector('[data-testid="sign-document-title"]')?.textContent ?? null).toBe(title)
    for (const line of lines) expect(document.body.textContent).toContain(line)
    const buttons = [...document.querySelectorAll('button')].map((b) => b.textContent)
    expect(buttons.filter((b) => b?.startsWith('Download'))).toEqual(button ? [button] : [])
  })
})
