-- The firm's compliance calendar: recurring duties of the practice itself
-- (practising certificates, PI insurance, AML policy, CPD, accounts, GDPR),
-- not tied to any matter.

CREATE TABLE IF NOT EXISTS firm_compliance_items (
    id TEXT PRIMARY KEY NOT NULL,
    title TEXT NOT NULL,
    category TEXT NOT NULL DEFAULT 'other',
    due_date TEXT,
    status TEXT NOT NULL DEFAULT 'open',
    notes TEXT NOT NULL DEFAULT '',
    owner_profile_id TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    deleted_at TEXT
);

CREATE INDEX IF NOT EXISTS idx_firm_compliance_due ON firm_compliance_items(due_date) WHERE deleted_at IS NULL;
CREATE INDEX IF NOT EXISTS idx_firm_compliance_status ON firm_compliance_items(status) WHERE deleted_at IS NULL;
