import { describe, expect, it } from 'vitest'
import { devicePollMs, hasSyncChanges, syncSkippedNotice, syncStatusLabel, syncSummaryMessage } from './sync'

const zero = { matters_imported: 0, matters_skipped: 0, matters_deleted: 0, data_files_written: 0, export_files_copied: 0, skipped: [] }
const leftAside = (title: string, reason: string) => ({ matter_id: `m-${title}`, title, reason })

describe('syncSummaryMessage', () => {
  it.each([
    [null, 'Sync complete'],
    [{ ...zero, matters_imported: 2, data_files_written: 1 }, 'Sync complete — 2 matters imported, 1 data file pushed'],
    [{ ...zero, matters_imported: 2, export_files_copied: 1 }, 'Sync complete — 2 matters imported, 1 export copied'],
    [{ ...zero, matters_deleted: 1, export_files_copied: 3 }, 'Sync complete — 1 matter removed, 3 exports copied'],
    [{ ...zero, matters_skipped: 1 }, 'Sync complete — 1 matter already up to date'],
    [{ ...zero, matters_skipped: 4, matters_imported: 1 }, 'Sync complete — 1 matter imported'],
    [zero, 'Sync complete — already up to date'],
    [{ ...zero, matters_skipped: 3, skipped: [leftAside('Lease of Unit 7', 'Changed on both sides.')] }, 'Sync complete — 2 matters already up to date'],
    [{ ...zero, matters_skipped: 1, skipped: [leftAside('Lease of Unit 7', 'Changed on both sides.')] }, 'Sync complete — already up to date'],
    // A first run into a firm's folder moves thousands: grouped as a reader writes them.
    [{ ...zero, matters_imported: 1250, data_files_written: 12500, export_files_copied: 1001 }, 'Sync complete — 1,250 matters imported, 12,500 data files pushed, 1,001 exports copied'],
    [{ ...zero, matters_skipped: 4200 }, 'Sync complete — 4,200 matters already up to date'],
  ])('%j reads %s', (summary, text) => {
    expect(syncSummaryMessage({ last_import_summary: summary })).toBe(text)
  })
})

describe('syncSkippedNotice', () => {
  it('names each matter left aside with its reason', () => {
    expect(syncSkippedNotice({ last_import_summary: null })).toBeNull()
    expect(syncSkippedNotice({ last_import_summary: { ...zero, matters_skipped: 2 } })).toBeNull()
    expect(syncSkippedNotice({ last_import_summary: { ...zero, matters_skipped: 1, skipped: [leftAside('Lease of Unit 7', 'Changed on both sides.')] } }))
      .toEqual({ title: '“Lease of Unit 7” was not synced', description: 'Changed on both sides.' })
    expect(syncSkippedNotice({ last_import_summary: { ...zero, matters_skipped: 2, skipped: [leftAside('A', 'One.'), leftAside('B', 'Two.')] } }))
      .toEqual({ title: '2 matters were not synced', description: '“A”: One. · “B”: Two.' })
    const many = Array.from({ length: 1200 }, (_, i) => leftAside(`M${i}`, 'Changed on both sides.'))
    expect(syncSkippedNotice({ last_import_summary: { ...zero, matters_skipped: 1200, skipped: many } })?.title).toBe('1,200 matters were not synced')
  })
})

describe('sync helpers', () => {
  it('counts only real changes', () => {
    expect(hasSyncChanges({ ...zero, matters_skipped: 5 })).toBe(false)
    expect(hasSyncChanges({ ...zero, export_files_copied: 1 })).toBe(true)
  })
  it('labels the status', () => {
    expect(['idle', 'syncing', 'error', 'disabled', 'other'].map(syncStatusLabel)).toEqual(['Up to date', 'Syncing', 'Error', 'Disabled', 'Disabled'])
  })
  it('polls no faster than every five seconds', () => {
    expect(devicePollMs(3)).toBe(5000)
    expect(devicePollMs(10)).toBe(10000)
    // An interval past what a timer can wait would make it fire at once, every time.
    expect(devicePollMs(3_000_000)).toBe(2_147_483_647)
  })
})
