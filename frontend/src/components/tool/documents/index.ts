// The document kit of the template tools: everything a tool needs to offer
// its matter documents, each piece taking the tool's own commands and words.
//
// - `GenerateTab`: template library, draft editor or Word-template mapper,
//   live preview, generate and export; optionally a custom document.
// - `useStoredDrafts`: keeps the Generate tab's drafts with the matter, so
//   typed text survives leaving; its save state joins the workspace's.
// - `RichTextEditor`: the one draft editor (bold, italic, HTML out).
// - `useDocumentPreview`: the one preview, a pause after the last change.
// - `VersionHistory`: the History tab (snapshots, restore, the tool's trail beneath),
//   and `AuditTrail`, the trail most tools put there.
// - `rules`: drafts, merge-field inserter and save-state rules.
//
// The tool's per-matter document itself goes through `useToolDocument`
// (`components/tool/useToolDocument.ts`) on `lib/useAutosave`.
export { default as GenerateTab, type CustomDocument, type GenerateLibrary, type GenerateTabProps, type GenerateWords } from './GenerateTab'
export { default as ArchiveExcerpt, archiveExcerptText } from './ArchiveExcerpt'
export { default as AuditTrail, auditDetailsText, entryItemTitle, useAuditLog, type AuditEntry, type AuditTrailProps } from './AuditTrail'
export { default as RichTextEditor, type RichTextEditorProps } from './RichTextEditor'
export { default as VersionHistory, type Version, type VersionCommands, type VersionHistoryProps, type VersionHistorySetup } from './VersionHistory'
export { PREVIEW_DELAY_MS, useDocumentPreview, type DocumentPreview, type DocumentPreviewOptions } from './useDocumentPreview'
export { draftsKey, DRAFTS_SAVE_DELAY_MS, useStoredDrafts, type DraftsKeeper, type StoredDrafts } from './useStoredDrafts'
export * from './rules'
