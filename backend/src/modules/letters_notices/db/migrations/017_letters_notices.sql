-- Letters and notices: template library, generated letters, batch jobs, audit log and per-matter state.

CREATE TABLE IF NOT EXISTS lng_settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    default_mode TEXT NOT NULL DEFAULT 'quick',
    restrict_archive_by_profile INTEGER NOT NULL DEFAULT 1,
    auto_attach_to_new_matters INTEGER NOT NULL DEFAULT 1,
    default_exports_path TEXT,
    disclaimer_text TEXT NOT NULL DEFAULT 'This tool assists with drafting letters and notices only. All documents must be reviewed by a qualified solicitor before issue. Generated content does not constitute legal advice.',
    default_letterhead_mode TEXT NOT NULL DEFAULT 'firm',
    permissions_json TEXT NOT NULL DEFAULT '{}',
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS lng_templates (
    id TEXT PRIMARY KEY NOT NULL,
    template_key TEXT NOT NULL,
    category TEXT NOT NULL DEFAULT 'general_practice',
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

CREATE TABLE IF NOT EXISTS lng_template_versions (
    id TEXT PRIMARY KEY NOT NULL,
    template_id TEXT NOT NULL REFERENCES lng_templates(id) ON DELETE CASCADE,
    version_number INTEGER NOT NULL DEFAULT 1,
    label TEXT NOT NULL DEFAULT '',
    snapshot_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS lng_matter_type_defaults (
    id TEXT PRIMARY KEY NOT NULL,
    matter_type TEXT NOT NULL,
    category TEXT NOT NULL,
    template_id TEXT NOT NULL REFERENCES lng_templates(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS lng_template_favourites (
    profile_id TEXT NOT NULL,
    template_id TEXT NOT NULL REFERENCES lng_templates(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL,
    PRIMARY KEY (profile_id, template_id)
);

CREATE TABLE IF NOT EXISTS lng_matter_meta (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    mode TEXT NOT NULL DEFAULT 'quick',
    notes TEXT,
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
-- generated letters cannot be hard-deleted; templates are retired through deleted_at instead.
CREATE TABLE IF NOT EXISTS lng_generated_letters (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    template_id TEXT NOT NULL REFERENCES lng_templates(id) ON DELETE SET NULL,
    template_version INTEGER NOT NULL DEFAULT 1,
    category TEXT NOT NULL DEFAULT 'general_practice',
    title TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'generated',
    draft_html TEXT,
    merged_text TEXT NOT NULL DEFAULT '',
    output_docx_path TEXT,
    output_pdf_path TEXT,
    field_snapshot_hash TEXT,
    signature_placeholder INTEGER NOT NULL DEFAULT 0,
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

CREATE TABLE IF NOT EXISTS lng_batch_jobs (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    status TEXT NOT NULL DEFAULT 'pending',
    template_ids_json TEXT NOT NULL DEFAULT '[]',
    results_json TEXT NOT NULL DEFAULT '[]',
    created_at TEXT NOT NULL,
    completed_at TEXT
);

CREATE TABLE IF NOT EXISTS lng_audit_log (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT REFERENCES matters(id) ON DELETE SET NULL,
    generated_letter_id TEXT,
    template_id TEXT,
    action TEXT NOT NULL,
    actor_profile_id TEXT,
    details_json TEXT,
    created_at TEXT NOT NULL
);

-- One live system template per key; the firm's own copies may share a key.
CREATE UNIQUE INDEX IF NOT EXISTS idx_lng_templates_key
    ON lng_templates (template_key)
    WHERE deleted_at IS NULL AND is_system = 1;
CREATE INDEX IF NOT EXISTS idx_lng_templates_category ON lng_templates (category);
CREATE INDEX IF NOT EXISTS idx_lng_generated_matter ON lng_generated_letters (matter_id);
CREATE INDEX IF NOT EXISTS idx_lng_generated_created ON lng_generated_letters (created_at);
CREATE INDEX IF NOT EXISTS idx_lng_generated_category ON lng_generated_letters (category);
