import { describe, expect, it } from 'vitest'
import { caseOwnerProfileId } from './caseOwner'

const master = { profileId: 'profile-master', displayName: 'Master', isMaster: true }
const solicitor = { profileId: 'p-aoife', displayName: 'Aoife Byrne', isMaster: false }
const firm = [{ id: 'p-aoife' }, { id: 'p-ciaran' }]

describe('caseOwnerProfileId', () => {
  it.each([
    ['the master, for the first solicitor', master, firm, 'p-aoife'],
    ['the master of a firm with no solicitors, for itself', master, [], 'profile-master'],
    ['a solicitor, for themselves even when listed second', { ...solicitor, profileId: 'p-ciaran' }, firm, 'p-ciaran'],
    ['a solicitor of an unlisted profile, for themselves', solicitor, [], 'p-aoife'],
    ['nobody signed in, for no one', null, firm, null],
  ])('files a case opened by %s', (_who, session, solicitors, expected) => {
    expect(caseOwnerProfileId(session, solicitors)).toBe(expected)
  })
})
