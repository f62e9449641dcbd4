-- Searches and due diligence: the per-matter JSON document, files attached to a
-- search or a finding (matter_file_id when the file was also filed among the
-- matter's documents), the settings row with the three letter texts, the
-- firm's library of common search issues, snapshots and the export log.
--
-- Each \n in the letter defaults is stored as backslash and n; the seeded
-- settings row carries real line breaks.

CREATE TABLE IF NOT EXISTS sdd_matter_data (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    data_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS sdd_attachments (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    search_key TEXT,
    finding_id TEXT,
    file_name TEXT NOT NULL DEFAULT '',
    file_path TEXT NOT NULL DEFAULT '',
    matter_file_id TEXT,
    notes TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS sdd_settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    default_mode TEXT NOT NULL DEFAULT 'quick',
    default_reminder_days INTEGER NOT NULL DEFAULT 14,
    export_folder_path TEXT,
    status_certificate_template TEXT NOT NULL DEFAULT 'SEARCHES & DUE DILIGENCE STATUS CERTIFICATE\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\n\nWe certify that the searches listed below have been ordered and reviewed to the best of our knowledge as at {{date}}.\n\n{{search_summary}}\n\nYours faithfully,',
    cover_note_template TEXT NOT NULL DEFAULT 'Dear Sirs,\n\nPlease find enclosed the due diligence summary and search results for the above matter.\n\nYours faithfully,',
    chase_letter_template TEXT NOT NULL DEFAULT 'Dear Sirs,\n\nWe refer to the above matter and note that the following searches remain outstanding:\n\n{{outstanding_searches}}\n\nWe would be obliged if you could expedite delivery of the results at your earliest convenience.\n\nYours faithfully,',
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

-- risk_level is 'green', 'amber' or 'red'.
CREATE TABLE IF NOT EXISTS sdd_common_issues (
    id TEXT PRIMARY KEY NOT NULL,
    category TEXT NOT NULL DEFAULT 'general',
    title TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    suggested_action TEXT NOT NULL DEFAULT '',
    risk_level TEXT NOT NULL DEFAULT 'amber',
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS sdd_versions (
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

CREATE TABLE IF NOT EXISTS sdd_exports (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    export_type TEXT NOT NULL,
    file_path TEXT NOT NULL,
    manifest_json TEXT,
    created_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_sdd_attachments_matter_id ON sdd_attachments (matter_id);
CREATE INDEX IF NOT EXISTS idx_sdd_versions_matter_id ON sdd_versions (matter_id);
CREATE INDEX IF NOT EXISTS idx_sdd_exports_matter_id ON sdd_exports (matter_id);
CREATE INDEX IF NOT EXISTS idx_sdd_common_issues_category ON sdd_common_issues (category);
