-- Per matter, the copy this installation last exchanged with the sync folder
-- (written there or taken from there): the common base against which both
-- sides' changes are told apart. A change on both sides since then is a
-- conflict, whatever the version numbers say. `held_at` is set while this
-- installation holds a change of the matter back for the user to settle
-- (a matter may be held before it has a base: its version and time are then
-- empty).
CREATE TABLE IF NOT EXISTS sync_exchanged_matters (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    sync_version INTEGER,
    updated_at TEXT,
    exchanged_at TEXT NOT NULL,
    held_at TEXT
);
