-- Agricultural and farm transactions: investigation checklist, defect register, resolutions, scenarios, resolution library, templates, versions and exports.

CREATE TABLE IF NOT EXISTS aft_settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    default_mode TEXT NOT NULL DEFAULT 'quick',
    auto_attach_to_new_matters INTEGER NOT NULL DEFAULT 1,
    auto_detect_enabled INTEGER NOT NULL DEFAULT 1,
    restrict_archive_by_profile INTEGER NOT NULL DEFAULT 1,
    disclaimer_text TEXT NOT NULL DEFAULT 'This tool assists with title investigation and defect resolution only. All outputs must be reviewed by a qualified solicitor. Generated content does not constitute legal advice.',
    default_exports_path TEXT,
    permissions_json TEXT NOT NULL DEFAULT '{}',
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS aft_matter_meta (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    investigation_status TEXT NOT NULL DEFAULT 'not_started',
    mode TEXT NOT NULL DEFAULT 'quick',
    notes TEXT,
    data_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS aft_investigation_items (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    item_key TEXT NOT NULL,
    section TEXT NOT NULL DEFAULT 'general',
    title TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'pending',
    risk_level TEXT NOT NULL DEFAULT 'low',
    notes TEXT,
    linked_defect_ids_json TEXT NOT NULL DEFAULT '[]',
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- sdd_finding_id and rot_item_key tie a defect to the searches and requisitions tools; they are
-- keys into those tools' data, not references.
CREATE TABLE IF NOT EXISTS aft_defects (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    defect_key TEXT NOT NULL,
    title TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    risk_level TEXT NOT NULL DEFAULT 'medium',
    status TEXT NOT NULL DEFAULT 'open',
    source TEXT NOT NULL DEFAULT 'manual',
    investigation_item_key TEXT,
    sdd_finding_id TEXT,
    rot_item_key TEXT,
    links_json TEXT NOT NULL DEFAULT '{}',
    notes TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS aft_defect_events (
    id TEXT PRIMARY KEY NOT NULL,
    defect_id TEXT NOT NULL REFERENCES aft_defects(id) ON DELETE CASCADE,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    event_type TEXT NOT NULL DEFAULT 'note',
    actor_profile_id TEXT,
    details_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS aft_resolutions (
    id TEXT PRIMARY KEY NOT NULL,
    defect_id TEXT NOT NULL REFERENCES aft_defects(id) ON DELETE CASCADE,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    resolution_type TEXT NOT NULL DEFAULT 'requisition',
    title TEXT NOT NULL DEFAULT '',
    body_text TEXT NOT NULL DEFAULT '',
    library_entry_id TEXT,
    status TEXT NOT NULL DEFAULT 'draft',
    pushed_to_tool TEXT,
    pushed_ref TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS aft_scenarios (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    label TEXT NOT NULL DEFAULT '',
    input_json TEXT NOT NULL DEFAULT '{}',
    result_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS aft_common_library (
    id TEXT PRIMARY KEY NOT NULL,
    library_key TEXT NOT NULL,
    category TEXT NOT NULL DEFAULT 'general',
    title TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    resolution_type TEXT NOT NULL DEFAULT 'requisition',
    body_template TEXT NOT NULL DEFAULT '',
    defect_keys_json TEXT NOT NULL DEFAULT '[]',
    sort_order INTEGER NOT NULL DEFAULT 0,
    is_system INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS aft_templates (
    id TEXT PRIMARY KEY NOT NULL,
    template_key TEXT NOT NULL,
    category TEXT NOT NULL DEFAULT 'investigation',
    title TEXT NOT NULL DEFAULT '',
    source_type TEXT NOT NULL DEFAULT 'builtin_text',
    body_template TEXT NOT NULL DEFAULT '',
    file_path TEXT,
    file_hash TEXT,
    placeholder_map_json TEXT NOT NULL DEFAULT '{}',
    detected_placeholders_json TEXT NOT NULL DEFAULT '[]',
    matter_types_json TEXT NOT NULL DEFAULT '[]',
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

CREATE TABLE IF NOT EXISTS aft_template_versions (
    id TEXT PRIMARY KEY NOT NULL,
    template_id TEXT NOT NULL REFERENCES aft_templates(id) ON DELETE CASCADE,
    version_number INTEGER NOT NULL DEFAULT 1,
    label TEXT NOT NULL DEFAULT '',
    snapshot_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS aft_template_favourites (
    profile_id TEXT NOT NULL,
    template_id TEXT NOT NULL REFERENCES aft_templates(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL,
    PRIMARY KEY (profile_id, template_id)
);

-- template_id is required and its delete action would blank it, so a template that still has
-- generated documents cannot be hard-deleted; templates are retired through deleted_at instead.
CREATE TABLE IF NOT EXISTS aft_generated_documents (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    template_id TEXT NOT NULL REFERENCES aft_templates(id) ON DELETE SET NULL,
    template_version INTEGER NOT NULL DEFAULT 1,
    category TEXT NOT NULL DEFAULT 'investigation',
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

CREATE TABLE IF NOT EXISTS aft_batch_jobs (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    status TEXT NOT NULL DEFAULT 'pending',
    template_ids_json TEXT NOT NULL DEFAULT '[]',
    results_json TEXT NOT NULL DEFAULT '[]',
    created_at TEXT NOT NULL,
    completed_at TEXT
);

CREATE TABLE IF NOT EXISTS aft_audit_log (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT REFERENCES matters(id) ON DELETE SET NULL,
    generated_document_id TEXT,
    defect_id TEXT,
    template_id TEXT,
    action TEXT NOT NULL,
    actor_profile_id TEXT,
    details_json TEXT,
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS aft_exports (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    export_type TEXT NOT NULL,
    file_path TEXT NOT NULL,
    manifest_json TEXT,
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS aft_versions (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    label TEXT NOT NULL DEFAULT '',
    snapshot_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- One live system template per key; the firm's own copies may share a key.
CREATE UNIQUE INDEX IF NOT EXISTS idx_aft_templates_key
    ON aft_templates (template_key)
    WHERE deleted_at IS NULL AND is_system = 1;
-- Likewise one live system library entry per key; the firm's own entries may reuse one.
CREATE UNIQUE INDEX IF NOT EXISTS idx_aft_common_library_key
    ON aft_common_library (library_key)
    WHERE deleted_at IS NULL AND is_system = 1;
CREATE INDEX IF NOT EXISTS idx_aft_investigation_matter ON aft_investigation_items (matter_id);
CREATE INDEX IF NOT EXISTS idx_aft_defects_matter ON aft_defects (matter_id);
CREATE INDEX IF NOT EXISTS idx_aft_defect_events_defect ON aft_defect_events (defect_id);
CREATE INDEX IF NOT EXISTS idx_aft_resolutions_defect ON aft_resolutions (defect_id);
CREATE INDEX IF NOT EXISTS idx_aft_generated_matter ON aft_generated_documents (matter_id);
CREATE INDEX IF NOT EXISTS idx_aft_scenarios_matter ON aft_scenarios (matter_id);
CREATE INDEX IF NOT EXISTS idx_aft_versions_matter ON aft_versions (matter_id);
CREATE INDEX IF NOT EXISTS idx_aft_exports_matter ON aft_exports (matter_id);
