// The brand at the top of the sidebar and the phone header: the firm's name,
// else the product's, and the firm's logo in place of the product's.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const app = vi.hoisted(() => ({ firmName: null as string | null, logo: null as string | null }))
vi.mock('../../providers/SettingsProvider', () => ({
  useAppSettings: () => ({ settings: { firm: { firm_name: app.firmName } }, branding: { logo_data_url: app.logo } }),
}))
import { SidebarBrand } from './brand'

const { screen } = screenEachTest()
const logo = 'data:image/png;base64,iVBORw0KGgo='

describe('the brand', () => {
  const cases: { name: string; firmName: string | null; logo: string | null; compact: boolean; shows: string; picture: string; size: string }[] = [
    { name: 'no firm name shows the product', firmName: null, logo: null, compact: false, shows: 'Tollbrae', picture: './favicon.svg', size: 'size-8' },
    { name: 'a firm name of blanks only shows the product', firmName: '   ', logo: null, compact: true, shows: 'Tollbrae', picture: './favicon.svg', size: 'size-7' },
    { name: 'a firm name shows without its surrounding blanks', firmName: '  Quay Law  ', logo: null, compact: false, shows: 'Quay Law', picture: './favicon.svg', size: 'size-8' },
    { name: 'a firm logo takes the product logo\'s place', firmName: 'Quay Law', logo, compact: true, shows: 'Quay Law', picture: logo, size: 'size-7' },
  ]
  it.each(cases)('$name', async ({ firmName, logo: url, compact, shows, picture, size }) => {
    app.firmName = firmName
    app.logo = url
    await act(async () => screen.root.render(<SidebarBrand compact={compact} />))
    const [name, tagline] = [...document.querySelectorAll('p')].map((p) => p.textContent)
    expect(name).toBe(shows)
    expect(tagline).toBe('Irish conveyancing workbench for small firms')
    const images = [...document.querySelectorAll('img')]
    expect(images.map((i) => i.getAttribute('src'))).toEqual([picture])
    expect(images[0].className).toContain(size)
  })
})
