-- The firm's default template for a kind of matter and a category, as the
-- letters and declarations tools keep theirs: at most one row per pair.
CREATE TABLE IF NOT EXISTS fls_matter_type_defaults (
    id TEXT PRIMARY KEY NOT NULL,
    matter_type TEXT NOT NULL,
    category TEXT NOT NULL,
    template_id TEXT NOT NULL REFERENCES fls_templates(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL
);
