-- Inheritance tax: the per-matter estate document, the settings row,
-- snapshots, the export log and a profile's register of gifts.
-- The gifts register is kept per profile across matters: source_matter_id only
-- records where a gift was first entered, so it carries no reference to
-- matters, and it has no remote_id or deleted_at.

CREATE TABLE IF NOT EXISTS it_matter_data (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    data_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS it_settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    default_mode TEXT NOT NULL DEFAULT 'quick',
    disclaimer_text TEXT NOT NULL DEFAULT '',
    executor_disclaimer_text TEXT NOT NULL DEFAULT '',
    export_folder_path TEXT,
    payment_reference_template TEXT NOT NULL DEFAULT '{{matter_reference}} — CAT',
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS it_versions (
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

CREATE TABLE IF NOT EXISTS it_exports (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    export_type TEXT NOT NULL,
    file_path TEXT NOT NULL,
    manifest_json TEXT,
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS it_gifts_register (
    id TEXT PRIMARY KEY NOT NULL,
    profile_id TEXT NOT NULL,
    donor_name TEXT NOT NULL DEFAULT '',
    donor_id_hint TEXT,
    beneficiary_name TEXT NOT NULL DEFAULT '',
    beneficiary_id_hint TEXT,
    gift_date TEXT NOT NULL,
    value REAL NOT NULL DEFAULT 0,
    small_gift_exemption_applied INTEGER NOT NULL DEFAULT 0,
    source_matter_id TEXT,
    notes TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local'
);

CREATE INDEX IF NOT EXISTS idx_it_exports_matter_id ON it_exports (matter_id);
CREATE INDEX IF NOT EXISTS idx_it_versions_matter_id ON it_versions (matter_id);
CREATE INDEX IF NOT EXISTS idx_it_gifts_profile ON it_gifts_register (profile_id);
