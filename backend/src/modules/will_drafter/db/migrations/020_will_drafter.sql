-- Will drafter: template library, generated documents, wizard draft versions, batch jobs, audit log and per-matter state.

CREATE TABLE IF NOT EXISTS wd_settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    default_mode TEXT NOT NULL DEFAULT 'simple',
    restrict_archive_by_profile INTEGER NOT NULL DEFAULT 1,
    auto_attach_to_new_matters INTEGER NOT NULL DEFAULT 0,
    default_exports_path TEXT,
    disclaimer_text TEXT NOT NULL DEFAULT 'This tool assists with will drafting and estate planning under Irish law for educational purposes only. All documents, planning notes and calculations must be reviewed by a qualified solicitor. Generated content does not constitute legal advice and is not a substitute for professional wills and estate planning advice.',
    default_closing_checklist_json TEXT NOT NULL DEFAULT '[]',
    default_letterhead_mode TEXT NOT NULL DEFAULT 'firm',
    permissions_json TEXT NOT NULL DEFAULT '{}',
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS wd_templates (
    id TEXT PRIMARY KEY NOT NULL,
    template_key TEXT NOT NULL,
    category TEXT NOT NULL DEFAULT 'simple_will',
    doc_kind TEXT NOT NULL DEFAULT 'will',
    title TEXT NOT NULL DEFAULT '',
    source_type TEXT NOT NULL DEFAULT 'builtin_text',
    body_template TEXT NOT NULL DEFAULT '',
    file_path TEXT,
    file_hash TEXT,
    placeholder_map_json TEXT NOT NULL DEFAULT '{}',
    detected_placeholders_json TEXT NOT NULL DEFAULT '[]',
    matter_types_json TEXT NOT NULL DEFAULT '[]',
    letterhead_override_json TEXT NOT NULL DEFAULT '{}',
    is_system INTEGER NOT NULL DEFAULT 0,
    is_active INTEGER NOT NULL DEFAULT 1,
    version_number INTEGER NOT NULL DEFAULT 1,
    parent_template_id TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    usage_count INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS wd_template_versions (
    id TEXT PRIMARY KEY NOT NULL,
    template_id TEXT NOT NULL REFERENCES wd_templates(id) ON DELETE CASCADE,
    version_number INTEGER NOT NULL DEFAULT 1,
    label TEXT NOT NULL DEFAULT '',
    snapshot_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS wd_template_favourites (
    profile_id TEXT NOT NULL,
    template_id TEXT NOT NULL REFERENCES wd_templates(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL,
    PRIMARY KEY (profile_id, template_id)
);

CREATE TABLE IF NOT EXISTS wd_matter_meta (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    mode TEXT NOT NULL DEFAULT 'simple',
    notes TEXT,
    wizard_draft_json TEXT NOT NULL DEFAULT '{}',
    last_generated_at TEXT,
    data_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- template_id is required and its delete action would blank it, so a template that still has
-- generated documents cannot be hard-deleted; templates are retired through deleted_at instead.
CREATE TABLE IF NOT EXISTS wd_generated_documents (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    template_id TEXT NOT NULL REFERENCES wd_templates(id) ON DELETE SET NULL,
    template_version INTEGER NOT NULL DEFAULT 1,
    category TEXT NOT NULL DEFAULT 'simple_will',
    title TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'generated',
    draft_html TEXT,
    merged_text TEXT NOT NULL DEFAULT '',
    output_docx_path TEXT,
    output_pdf_path TEXT,
    field_snapshot_hash TEXT,
    actor_profile_id TEXT,
    review_status TEXT NOT NULL DEFAULT 'draft',
    reviewed_by_profile_id TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- Numbered snapshots of a matter's wizard draft.
CREATE TABLE IF NOT EXISTS wd_draft_versions (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    version_number INTEGER NOT NULL DEFAULT 1,
    label TEXT NOT NULL DEFAULT '',
    snapshot_json TEXT NOT NULL DEFAULT '{}',
    wizard_step TEXT,
    created_at TEXT NOT NULL,
    actor_profile_id TEXT
);

CREATE TABLE IF NOT EXISTS wd_batch_jobs (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    status TEXT NOT NULL DEFAULT 'pending',
    template_ids_json TEXT NOT NULL DEFAULT '[]',
    results_json TEXT NOT NULL DEFAULT '[]',
    created_at TEXT NOT NULL,
    completed_at TEXT
);

CREATE TABLE IF NOT EXISTS wd_audit_log (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT REFERENCES matters(id) ON DELETE SET NULL,
    generated_document_id TEXT,
    template_id TEXT,
    action TEXT NOT NULL,
    actor_profile_id TEXT,
    details_json TEXT,
    created_at TEXT NOT NULL
);

-- One live system template per key; the firm's own copies may share a key.
CREATE UNIQUE INDEX IF NOT EXISTS idx_wd_templates_key
    ON wd_templates (template_key)
    WHERE deleted_at IS NULL AND is_system = 1;
CREATE INDEX IF NOT EXISTS idx_wd_templates_category ON wd_templates (category);
CREATE INDEX IF NOT EXISTS idx_wd_generated_matter ON wd_generated_documents (matter_id);
CREATE INDEX IF NOT EXISTS idx_wd_generated_created ON wd_generated_documents (created_at);
CREATE INDEX IF NOT EXISTS idx_wd_draft_versions_matter ON wd_draft_versions (matter_id);
