-- Payment requests to the client (search money, completion balance).

CREATE TABLE IF NOT EXISTS payment_requests (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL,
    purpose TEXT NOT NULL DEFAULT 'search_money',
    amount_cents INTEGER NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    payment_reference TEXT,
    pdf_path TEXT,
    ca_transaction_id TEXT,
    status TEXT NOT NULL DEFAULT 'pending',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    deleted_at TEXT,
    sync_version INTEGER NOT NULL DEFAULT 1,
    FOREIGN KEY (matter_id) REFERENCES matters(id) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS idx_payment_requests_matter ON payment_requests(matter_id) WHERE deleted_at IS NULL;

-- Bank details of the client account are deliberately not filled in here.
-- Payment instructions sent to clients print these details, so invented
-- sample values would send client money to an account that is not the
-- firm's. The firm enters its own bank details on its client account.
