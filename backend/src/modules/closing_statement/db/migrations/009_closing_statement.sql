-- Closing statement: the per-matter JSON document, the settings row
-- (default_legal_fee a fee amount, default_vat_rate a percentage,
-- disbursements_template_json the default disbursement lines), snapshots and
-- the export log.

CREATE TABLE IF NOT EXISTS cs_matter_data (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    data_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS cs_settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    default_legal_fee REAL,
    default_vat_rate REAL NOT NULL DEFAULT 23.0,
    disbursements_template_json TEXT NOT NULL DEFAULT '[]',
    export_folder_path TEXT,
    cover_note_template TEXT NOT NULL DEFAULT '',
    disclaimer_text TEXT NOT NULL DEFAULT 'Indicative calculation only — subject to completion agreement, lender redemption statement, and solicitor verification.',
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS cs_versions (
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

CREATE TABLE IF NOT EXISTS cs_exports (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    export_type TEXT NOT NULL,
    file_path TEXT NOT NULL,
    manifest_json TEXT,
    created_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_cs_versions_matter ON cs_versions (matter_id);
CREATE INDEX IF NOT EXISTS idx_cs_exports_matter ON cs_exports (matter_id);
