-- Requisitions on title: the per-matter JSON document, search results recorded
-- against a matter (linked_item_keys is a JSON array of requisition item keys),
-- saved snapshots, the firm's standard replies, the chase log, the settings row
-- and the export log.
--
-- The letter defaults below are plain SQL literals, so each \n is stored as the
-- two characters backslash and n; the seeded settings row carries real line
-- breaks instead.

CREATE TABLE IF NOT EXISTS rot_matter_data (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    data_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS rot_search_results (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    search_type TEXT NOT NULL DEFAULT '',
    title TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'pending',
    ordered_date TEXT,
    received_date TEXT,
    result_summary TEXT,
    linked_item_keys TEXT NOT NULL DEFAULT '[]',
    notes TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS rot_versions (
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

-- item_key names a requisition item of the tool's catalogue, not a row.
CREATE TABLE IF NOT EXISTS rot_common_replies (
    id TEXT PRIMARY KEY NOT NULL,
    item_key TEXT,
    category TEXT NOT NULL DEFAULT 'general',
    title TEXT NOT NULL DEFAULT '',
    reply_text TEXT NOT NULL DEFAULT '',
    is_firm_default INTEGER NOT NULL DEFAULT 0,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS rot_chase_log (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    chase_type TEXT NOT NULL DEFAULT 'general',
    notes TEXT,
    sent_to TEXT,
    sent_at TEXT,
    created_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS rot_settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    default_mode TEXT NOT NULL DEFAULT 'quick',
    disclaimer_text TEXT NOT NULL DEFAULT 'This document is prepared for professional use only and does not constitute legal advice.',
    rejoinder_prefix TEXT NOT NULL DEFAULT 'We refer to your replies dated {{vendor_reply_date}} and raise the following rejoinders:',
    chase_template TEXT NOT NULL DEFAULT 'Dear Sirs,\n\nWe refer to our requisitions on title dated {{requisitions_date}} in the above matter and would be obliged if you could furnish your replies at your earliest convenience.\n\nYours faithfully,',
    cover_letter_template TEXT NOT NULL DEFAULT 'Dear Sirs,\n\nWe act for the Purchaser in the above matter. Please find enclosed our requisitions on title together with a schedule of documents required.\n\nYours faithfully,',
    export_folder_path TEXT,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS rot_exports (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    export_type TEXT NOT NULL,
    file_path TEXT NOT NULL,
    manifest_json TEXT,
    created_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_rot_search_results_matter_id ON rot_search_results (matter_id);
CREATE INDEX IF NOT EXISTS idx_rot_versions_matter_id ON rot_versions (matter_id);
CREATE INDEX IF NOT EXISTS idx_rot_chase_log_matter_id ON rot_chase_log (matter_id);
CREATE INDEX IF NOT EXISTS idx_rot_exports_matter_id ON rot_exports (matter_id);
CREATE INDEX IF NOT EXISTS idx_rot_common_replies_item_key ON rot_common_replies (item_key);
