-- Completion spine of a conveyancing matter: stage statuses, funds checks
-- before completion and the certificate-of-title checklist. One row per
-- matter and key (composite primary key), created with INSERT OR IGNORE the
-- first time the spine needs it and updated in place afterwards.

CREATE TABLE IF NOT EXISTS matter_completion_stages (
    matter_id TEXT NOT NULL,
    stage_key TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'amber', 'green', 'red')),
    auto_status TEXT CHECK (auto_status IS NULL OR auto_status IN ('pending', 'amber', 'green', 'red')),
    manual_status TEXT CHECK (manual_status IS NULL OR manual_status IN ('pending', 'amber', 'green', 'red')),
    note TEXT NOT NULL DEFAULT '',
    updated_at TEXT NOT NULL,
    PRIMARY KEY (matter_id, stage_key),
    FOREIGN KEY (matter_id) REFERENCES matters(id) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS idx_completion_stages_matter ON matter_completion_stages(matter_id);

CREATE TABLE IF NOT EXISTS completion_funds_checks (
    matter_id TEXT NOT NULL,
    check_key TEXT NOT NULL,
    label TEXT NOT NULL,
    met INTEGER NOT NULL DEFAULT 0,
    auto_met INTEGER,
    note TEXT NOT NULL DEFAULT '',
    updated_at TEXT NOT NULL,
    PRIMARY KEY (matter_id, check_key),
    FOREIGN KEY (matter_id) REFERENCES matters(id) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS idx_completion_funds_matter ON completion_funds_checks(matter_id);

CREATE TABLE IF NOT EXISTS cot_checklist_items (
    matter_id TEXT NOT NULL,
    item_key TEXT NOT NULL,
    label TEXT NOT NULL,
    completed INTEGER NOT NULL DEFAULT 0,
    note TEXT NOT NULL DEFAULT '',
    sort_order INTEGER NOT NULL DEFAULT 0,
    updated_at TEXT NOT NULL,
    PRIMARY KEY (matter_id, item_key),
    FOREIGN KEY (matter_id) REFERENCES matters(id) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS idx_cot_checklist_matter ON cot_checklist_items(matter_id);
