-- Contract for sale: the special-conditions library, the searches/requisitions
-- catalogue, each matter's progress through that catalogue, and the log of
-- contract exports. The contract document itself lives in matter_tool_data.

CREATE TABLE IF NOT EXISTS cfs_special_conditions (
    id TEXT PRIMARY KEY NOT NULL,
    title TEXT NOT NULL,
    body_text TEXT NOT NULL,
    category TEXT,
    is_system INTEGER NOT NULL DEFAULT 0,
    is_archived INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_cfs_special_conditions_archived
    ON cfs_special_conditions (is_archived);

CREATE TABLE IF NOT EXISTS cfs_search_templates (
    id TEXT PRIMARY KEY NOT NULL,
    category TEXT NOT NULL,
    title TEXT NOT NULL,
    description TEXT,
    sort_order INTEGER NOT NULL,
    is_system INTEGER NOT NULL DEFAULT 1
);

-- template_id deliberately has no delete action: a catalogue entry that a
-- matter still tracks cannot be hard-deleted from under it.
CREATE TABLE IF NOT EXISTS cfs_matter_search_items (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    template_id TEXT NOT NULL REFERENCES cfs_search_templates(id),
    status TEXT NOT NULL DEFAULT 'pending',
    notes TEXT NOT NULL DEFAULT '',
    updated_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_cfs_matter_search_items_matter_id
    ON cfs_matter_search_items (matter_id);

CREATE TABLE IF NOT EXISTS cfs_export_history (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    export_type TEXT NOT NULL,
    file_path TEXT,
    created_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_cfs_export_history_matter_id
    ON cfs_export_history (matter_id);
