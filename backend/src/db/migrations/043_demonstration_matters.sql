-- The matters the demonstration pack made, marked as it makes them. A later
-- load brings back, and a reset archives, only these: a matter the user made
-- is never touched, even when its reference starts with "DEMO-".
CREATE TABLE IF NOT EXISTS demonstration_matters (
    matter_id TEXT PRIMARY KEY REFERENCES matters(id) ON DELETE CASCADE,
    reference TEXT NOT NULL,
    marked_at TEXT NOT NULL
);

-- Matters an earlier release loaded carry no mark: the pack's own eleven
-- references on matters of the pack's owner are taken as its own.
INSERT OR IGNORE INTO demonstration_matters (matter_id, reference, marked_at)
SELECT id, reference, created_at FROM matters
WHERE profile_id = 'profile-velmor'
  AND reference IN ('DEMO-01', 'DEMO-02', 'DEMO-03', 'DEMO-04', 'DEMO-05', 'DEMO-06',
                    'DEMO-07', 'DEMO-08', 'DEMO-09', 'DEMO-10', 'DEMO-11');
