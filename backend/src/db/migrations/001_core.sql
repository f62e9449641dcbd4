-- Core tables: the migration ledger, the key/value store, the settings
-- document, the house style, matters, per-matter tool documents, matter
-- documents and the sync outbox. Everything else hangs off these.

-- The runner creates this table too, before the first script, with the same
-- definition; both must stay identical.
CREATE TABLE IF NOT EXISTS schema_migrations (
    version TEXT PRIMARY KEY,
    applied_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS app_meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    data_json TEXT NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS branding (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    logo_path TEXT,
    logo_data_url TEXT,
    primary_color TEXT NOT NULL DEFAULT '#1e3a5f',
    secondary_color TEXT NOT NULL DEFAULT '#64748b',
    letterhead_footer TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS matters (
    id TEXT PRIMARY KEY NOT NULL,
    title TEXT NOT NULL,
    reference TEXT,
    client_name TEXT,
    primary_tool_id TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'active',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    deleted_at TEXT,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX IF NOT EXISTS idx_matters_status ON matters(status);
CREATE INDEX IF NOT EXISTS idx_matters_deleted_at ON matters(deleted_at);
CREATE INDEX IF NOT EXISTS idx_matters_reference ON matters(reference);

-- The (matter, tool) pair is unique over every row, soft-deleted ones
-- included: a tool's document for a matter is revived, never duplicated.
CREATE TABLE IF NOT EXISTS matter_tool_data (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL,
    tool_id TEXT NOT NULL,
    data_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    deleted_at TEXT,
    sync_version INTEGER NOT NULL DEFAULT 1,
    FOREIGN KEY (matter_id) REFERENCES matters(id) ON DELETE CASCADE,
    UNIQUE (matter_id, tool_id)
);

CREATE INDEX IF NOT EXISTS idx_matter_tool_data_matter_id ON matter_tool_data(matter_id);

CREATE TABLE IF NOT EXISTS matter_files (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL,
    file_name TEXT NOT NULL,
    file_path TEXT NOT NULL,
    mime_type TEXT,
    file_size INTEGER,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    deleted_at TEXT,
    sync_version INTEGER NOT NULL DEFAULT 1,
    FOREIGN KEY (matter_id) REFERENCES matters(id) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS idx_matter_files_matter_id ON matter_files(matter_id);

CREATE TABLE IF NOT EXISTS sync_outbox (
    id TEXT PRIMARY KEY NOT NULL,
    entity_type TEXT NOT NULL,
    entity_id TEXT NOT NULL,
    operation TEXT NOT NULL,
    payload_json TEXT,
    status TEXT NOT NULL DEFAULT 'pending',
    retry_count INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    processed_at TEXT
);

CREATE INDEX IF NOT EXISTS idx_sync_outbox_status ON sync_outbox(status);
CREATE INDEX IF NOT EXISTS idx_sync_outbox_created_at ON sync_outbox(created_at);
