-- Links between matters, and version groups for matter documents.

CREATE TABLE IF NOT EXISTS matter_links (
    id TEXT PRIMARY KEY NOT NULL,
    source_matter_id TEXT NOT NULL,
    target_matter_id TEXT NOT NULL,
    link_type TEXT NOT NULL DEFAULT 'related',
    notes TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    deleted_at TEXT,
    sync_version INTEGER NOT NULL DEFAULT 1,
    FOREIGN KEY (source_matter_id) REFERENCES matters(id) ON DELETE CASCADE,
    FOREIGN KEY (target_matter_id) REFERENCES matters(id) ON DELETE CASCADE,
    CHECK (source_matter_id != target_matter_id)
);

-- Covers one direction only; the store refuses the reverse pair itself.
CREATE UNIQUE INDEX IF NOT EXISTS idx_matter_links_pair ON matter_links(source_matter_id, target_matter_id) WHERE deleted_at IS NULL;
CREATE INDEX IF NOT EXISTS idx_matter_links_source ON matter_links(source_matter_id);
CREATE INDEX IF NOT EXISTS idx_matter_links_target ON matter_links(target_matter_id);

ALTER TABLE matter_files ADD COLUMN version_group_id TEXT;
ALTER TABLE matter_files ADD COLUMN is_current INTEGER NOT NULL DEFAULT 1;

CREATE INDEX IF NOT EXISTS idx_matter_files_version_group ON matter_files(version_group_id) WHERE deleted_at IS NULL;

-- Every document that existed before versioning becomes a group of one.
UPDATE matter_files SET version_group_id = id WHERE version_group_id IS NULL;
