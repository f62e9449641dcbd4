import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const firm = vi.hoisted(() => ({ pipelineGetConveyancing: vi.fn() }))
vi.mock('../../api/firm', () => firm)
import { ConveyancingPipelineCard, namedByMatter } from './HomePage'

const { screen } = screenEachTest()

const matter = (i: number) => ({ id: `m-${i}`, reference: `REF-${i}`, title: `Matter ${i}`, client_name: null, stage: 'instruction', completion_date: null, profile_display_name: null })

const renderPipelineCard = () =>
  act(async () =>
    screen.root.render(
      <QueryClientProvider client={new QueryClient()}>
        <MemoryRouter>
          <ConveyancingPipelineCard />
        </MemoryRouter>
      </QueryClientProvider>,
    ),
  )

// The card's count and each column's badge are read as a reader writes
// numbers, thousands grouped.
describe('the pipeline card', () => {
  it.each([
    [1, 1, '1 active matter by stage', '1'],
    [2, 2, '2 active matters by stage', '2'],
    [1234, 1234, '1,234 active matters by stage', '1,234'],
    [1234567, 3, '1,234,567 active matters by stage', '3'],
  ])('of %i active matters, %i instructed, says "%s"', async (total, instructed, said, badge) => {
    firm.pipelineGetConveyancing.mockResolvedValue({
      columns: [
        { key: 'instructed', label: 'Instructed', matters: Array.from({ length: instructed }, (_, i) => matter(i)) },
        { key: 'exchanged', label: 'Exchanged', matters: [] },
        { key: 'completion', label: 'Completion', matters: [] },
        { key: 'closed', label: 'Closed', matters: [] },
      ],
      total_count: total,
    })
    await renderPipelineCard()
    const card = document.querySelector('[data-testid="pipeline-card"]')!
    await vi.waitFor(() => expect(card.textContent).not.toContain('Loading'))
    expect([...card.querySelectorAll('p')].map((p) => p.textContent).filter((t) => t?.endsWith(' by stage'))).toEqual([said])
    expect(card.querySelector('[data-testid="pipeline-column-instructed"] p')?.textContent).toBe(`Instructed${badge}`)
  })
})

// A column's row reads the reference, else the title: a reference stored as
// blanks is none.
describe('a pipeline column\'s row', () => {
  it.each([
    ['REF-7', 'REF-7'],
    [null, 'Matter 7'],
    ['   ', 'Matter 7'],
  ])('for the reference %j reads %j', async (reference, line) => {
    firm.pipelineGetConveyancing.mockResolvedValue({
      columns: [{ key: 'instructed', label: 'Instructed', matters: [{ ...matter(7), reference }] }],
      total_count: 1,
    })
    await renderPipelineCard()
    await vi.waitFor(() => expect(document.querySelector('[data-testid="pipeline-column-instructed"] a')).not.toBeNull())
    expect(document.querySelector('[data-testid="pipeline-column-instructed"] a span')?.textContent).toBe(line)
  })
})

// An attention row names the matter as the active list knows it, else as the
// tool sent it: a reference stored as blanks is none.
describe('an attention row', () => {
  const row = { id: 'dd-1', matterId: 'm-7', reference: 'Matter 7', client: '—', reason: 'Overdue deadline: Searches', href: '/matters/m-7?tab=dates' }
  it.each([
    ['REF-7', 'Ann Byrne', 'REF-7', 'Ann Byrne'],
    [null, null, 'Matter 7', '—'],
    ['   ', null, 'Matter 7', '—'],
  ])('for the matter reference %j and client %j reads %j · %j', (reference, client_name, shown, client) => {
    expect(namedByMatter([row], [{ id: 'm-7', reference, client_name }])).toEqual([{ ...row, reference: shown, client }])
  })
})
