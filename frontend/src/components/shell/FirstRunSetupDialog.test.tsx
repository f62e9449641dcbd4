// The first-run setup's LibreOffice step sends the user to the download page
// outside the program; when that page cannot be opened the user is told so,
// as every other address the program opens tells it.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest, untilDrawn } from '../../lib/testRoot'

const back = vi.hoisted(() => ({
  getOnboardingStatus: vi.fn(), completeOnboarding: vi.fn(), getLibreofficeStatus: vi.fn(), getDefaultExportsPath: vi.fn(),
  detectOnedriveSyncFolder: vi.fn(), dataSafetyEnsureVault: vi.fn(), dataSafetyGetStatus: vi.fn(),
}))
const opener = vi.hoisted(() => ({ openUrl: vi.fn() }))
vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), { success: vi.fn(), error: vi.fn(), warning: vi.fn() }) }))
vi.mock('../../lib/failToast', () => ({ failToast: vi.fn(), reasonToast: vi.fn() }))
vi.mock('../../api/opener', () => ({ openerApi: opener }))
vi.mock('../../api/firm', () => ({ getOnboardingStatus: back.getOnboardingStatus, completeOnboarding: back.completeOnboarding }))
vi.mock('../../api/system', () => ({ getLibreofficeStatus: back.getLibreofficeStatus }))
vi.mock('../../api/settings', async (actual) => ({ ...(await actual<object>()), getDefaultExportsPath: back.getDefaultExportsPath }))
vi.mock('../../api/dataSafety', () => ({
  detectOnedriveSyncFolder: back.detectOnedriveSyncFolder, dataSafetyEnsureVault: back.dataSafetyEnsureVault, dataSafetyGetStatus: back.dataSafetyGetStatus,
}))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session: { profileId: 'p1', isMaster: true } }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: { firm: { firm_name: '' } }, updateSettings: vi.fn() }) }))
vi.mock('../matters/NewMatterDialog', () => ({ useNewMatterWizard: () => ({ openWizard: vi.fn() }) }))
vi.mock('./DemoLoadQuestion', () => ({ useDemoLoadQuestion: () => ({ ask: vi.fn(), question: null }) }))
import { reasonToast } from '../../lib/failToast'
import { FirstRunSetupDialog } from './FirstRunSetupDialog'

const { screen } = screenEachTest()

describe('"Open libreoffice.org" in the first-run setup', () => {
  it('says when the address could not be opened', async () => {
    back.getOnboardingStatus.mockResolvedValue({ complete: false })
    back.getLibreofficeStatus.mockResolvedValue({ installed: false, path: null })
    back.getDefaultExportsPath.mockResolvedValue('/home/a/Exports')
    back.detectOnedriveSyncFolder.mockResolvedValue({ default_sync_folder: null })
    back.dataSafetyEnsureVault.mockResolvedValue('/home/a/Tollbrae')
    back.dataSafetyGetStatus.mockResolvedValue({ vault_path: '/home/a/Tollbrae' })
    opener.openUrl.mockRejectedValue('No browser to open the address with')
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(FirstRunSetupDialog)))))

    const accept = () => document.querySelector<HTMLInputElement>('[data-testid="onboarding-disclaimer-accept"]')
    await untilDrawn(() => expect(accept()).not.toBeNull())
    await act(async () => accept()?.click())
    for (let step = 0; step < 3; ++step) await act(async () => buttonNamed('Continue').click())
    await untilDrawn(() => expect(buttonNamed('Open libreoffice.org')).toBeDefined())
    await act(async () => buttonNamed('Open libreoffice.org').click())
    await untilDrawn(() => expect(reasonToast).toHaveBeenCalledWith('Could not open the address', 'No browser to open the address with'))
    expect(opener.openUrl).toHaveBeenCalledWith(expect.stringMatching(/^https:\/\/www\.libreoffice\.org\//))
  })
})
