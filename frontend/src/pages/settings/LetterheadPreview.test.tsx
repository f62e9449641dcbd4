import { act } from 'react'
import { describe, expect, it } from 'vitest'
import type { BrandingSettings, FirmSettings } from '../../api/settings'
import { screenEachTest } from '../../lib/testRoot'
import { LetterheadPreview } from './LetterheadPreview'

const { screen } = screenEachTest()

const branding: BrandingSettings = { logo_path: null, logo_data_url: null, primary_color: '#1f3a5f', secondary_color: '#8a6d3b', letterhead_footer: '', house_style_docx_path: null }
const logo = 'data:image/png;base64,iVBORw0KGgo='

interface Shown { name: string; logo: 'square' | 'picture'; lines: string[]; footer: string | null }

// What the sample letterhead shows of the branding and the firm details: the
// header's lines are only those with something to say, and the footer band
// only for a footer.
describe('the letterhead preview', () => {
  it.each<[string, Partial<BrandingSettings>, Partial<FirmSettings>, Shown]>([
    ['an empty firm with no logo', {}, { firm_name: '' }, { name: 'Your Firm Name', logo: 'square', lines: [], footer: null }],
    ['only a city and an Eircode', {}, { firm_name: 'Byrne & Co', city: 'Cork', eircode: 'T12 X5R2' }, { name: 'Byrne & Co', logo: 'square', lines: ['Cork · T12 X5R2'], footer: null }],
    ['only the second address line', {}, { firm_name: 'Byrne & Co', address_line2: 'Unit 4' }, { name: 'Byrne & Co', logo: 'square', lines: [], footer: null }],
    ['the whole address, a phone and an e-mail', {}, { firm_name: 'Byrne & Co', address_line1: '3 Quay Street', address_line2: 'Unit 4', city: 'Galway', county: 'Co. Galway', eircode: 'H91 E2K3', phone: '091 555 0101', email: 'info@byrne.ie' },
      { name: 'Byrne & Co', logo: 'square', lines: ['3 Quay Street · Galway · Co. Galway · H91 E2K3', '091 555 0101 · info@byrne.ie'], footer: null }],
    ['an e-mail alone', {}, { firm_name: 'Byrne & Co', email: 'info@byrne.ie' }, { name: 'Byrne & Co', logo: 'square', lines: ['info@byrne.ie'], footer: null }],
    ['a logo and a footer', { logo_data_url: logo, letterhead_footer: 'Regulated by the Law Society of Ireland' }, { firm_name: 'Byrne & Co' },
      { name: 'Byrne & Co', logo: 'picture', lines: [], footer: 'Regulated by the Law Society of Ireland' }],
  ])('%s', async (_, brand, firm, want) => {
    await act(async () => screen.root.render(<LetterheadPreview branding={{ ...branding, ...brand }} firm={firm} />))
    const sheet = document.querySelector('[data-testid="letterhead-preview"]') as HTMLElement
    const header = sheet.children[0] as HTMLElement
    const name = sheet.querySelector('[data-testid="letterhead-firm-name"]') as HTMLElement
    expect(name.textContent).toBe(want.name)
    expect(name.style.color).toBe('rgb(31, 58, 95)')
    const picture = header.querySelector('img')
    expect(picture ? 'picture' : header.firstElementChild?.textContent === 'Logo' ? 'square' : 'none').toBe(want.logo)
    if (picture) expect(picture.getAttribute('alt')).toBe('Firm logo preview')
    expect([...name.parentElement!.querySelectorAll('p')].slice(1).map((p) => p.textContent)).toEqual(want.lines)
    expect(sheet.children[1].textContent).toBe('Dear Client,This is a sample letterhead preview showing how your logo and colours appear on generated documents.')
    const footer = sheet.children[2] as HTMLElement | undefined
    expect(footer?.textContent ?? null).toBe(want.footer)
    if (footer) expect(footer.style.color).toBe('rgb(138, 109, 59)')
  })
})
