-- Case hub: staff profiles, tools attached to a matter, the matter activity
-- log, and the matter / document columns the hub works with.

CREATE TABLE IF NOT EXISTS profiles (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL,
    display_name TEXT NOT NULL,
    email TEXT,
    phone TEXT,
    signature_block TEXT NOT NULL DEFAULT '',
    is_master INTEGER NOT NULL DEFAULT 0,
    pin_salt TEXT,
    pin_hash TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    deleted_at TEXT,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX IF NOT EXISTS idx_profiles_deleted_at ON profiles(deleted_at);
-- A short name may be reused once its profile has been soft-deleted.
CREATE UNIQUE INDEX IF NOT EXISTS idx_profiles_name_active ON profiles(name) WHERE deleted_at IS NULL;

CREATE TABLE IF NOT EXISTS matter_attached_tools (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL,
    tool_id TEXT NOT NULL,
    status_json TEXT NOT NULL DEFAULT '{}',
    attached_at TEXT NOT NULL,
    detached_at TEXT,
    sync_version INTEGER NOT NULL DEFAULT 1,
    FOREIGN KEY (matter_id) REFERENCES matters(id) ON DELETE CASCADE
);

-- One live attachment per tool and matter; detached rows are kept as history.
CREATE UNIQUE INDEX IF NOT EXISTS idx_matter_attached_tools_active ON matter_attached_tools(matter_id, tool_id) WHERE detached_at IS NULL;
CREATE INDEX IF NOT EXISTS idx_matter_attached_tools_matter_id ON matter_attached_tools(matter_id);

-- Append-only: no update time, soft delete or sync version.
CREATE TABLE IF NOT EXISTS matter_activity (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL,
    profile_id TEXT,
    activity_type TEXT NOT NULL,
    summary TEXT NOT NULL,
    detail_json TEXT,
    created_at TEXT NOT NULL,
    FOREIGN KEY (matter_id) REFERENCES matters(id) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS idx_matter_activity_matter_id ON matter_activity(matter_id);
CREATE INDEX IF NOT EXISTS idx_matter_activity_created_at ON matter_activity(created_at);

ALTER TABLE matters ADD COLUMN profile_id TEXT REFERENCES profiles(id);
ALTER TABLE matters ADD COLUMN matter_type TEXT NOT NULL DEFAULT 'residential_purchase';
ALTER TABLE matters ADD COLUMN stage TEXT NOT NULL DEFAULT 'instruction';
ALTER TABLE matters ADD COLUMN case_profile_json TEXT NOT NULL DEFAULT '{}';
ALTER TABLE matters ADD COLUMN key_dates_json TEXT NOT NULL DEFAULT '{}';
ALTER TABLE matters ADD COLUMN internal_notes TEXT NOT NULL DEFAULT '';

CREATE INDEX IF NOT EXISTS idx_matters_profile_id ON matters(profile_id);
CREATE INDEX IF NOT EXISTS idx_matters_stage ON matters(stage);

ALTER TABLE matter_files ADD COLUMN category TEXT NOT NULL DEFAULT 'other';
ALTER TABLE matter_files ADD COLUMN document_date TEXT;
ALTER TABLE matter_files ADD COLUMN direction TEXT NOT NULL DEFAULT 'inbound';
ALTER TABLE matter_files ADD COLUMN version INTEGER NOT NULL DEFAULT 1;
ALTER TABLE matter_files ADD COLUMN source_tool TEXT;
ALTER TABLE matter_files ADD COLUMN source_export_id TEXT;
ALTER TABLE matter_files ADD COLUMN notes TEXT NOT NULL DEFAULT '';
-- The profile that added the document; deliberately no foreign key, so a
-- document outlives the profile that filed it.
ALTER TABLE matter_files ADD COLUMN profile_id TEXT;

CREATE INDEX IF NOT EXISTS idx_matter_files_category ON matter_files(category);
