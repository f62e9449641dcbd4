-- Client Account Reconciliation & Trust Account Manager
-- Bank accounts, ledger, statement imports and matching, reconciliations, compliance flags, interest.

CREATE TABLE IF NOT EXISTS ca_settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    default_mode TEXT NOT NULL DEFAULT 'quick',
    restrict_accounts_by_profile INTEGER NOT NULL DEFAULT 1,
    auto_attach_to_new_matters INTEGER NOT NULL DEFAULT 1,
    default_vat_rate REAL NOT NULL DEFAULT 23.0,
    vat_registration_number TEXT,
    interest_enabled INTEGER NOT NULL DEFAULT 0,
    interest_rate_annual REAL NOT NULL DEFAULT 0.0,
    reconciliation_tolerance_cents INTEGER NOT NULL DEFAULT 0,
    recon_overdue_days INTEGER NOT NULL DEFAULT 30,
    disclaimer_text TEXT NOT NULL DEFAULT 'This tool assists with client account reconciliation and record-keeping only. It does not replace professional accounting judgment, statutory audit, or formal compliance with the Solicitors Accounts Regulations 2014 (as amended). All figures must be verified against bank statements and your practice accounting records.',
    default_exports_path TEXT,
    permissions_json TEXT NOT NULL DEFAULT '{}',
    reconciliation_template TEXT NOT NULL DEFAULT 'CLIENT ACCOUNT RECONCILIATION\n\nPeriod: {{period}}\nBank: {{bank_account}}\n\nOpening balance: {{opening_balance}}\nReceipts: {{receipts}}\nPayments: {{payments}}\nClosing balance: {{closing_balance}}\n\nOutstanding items:\n{{outstanding_items}}\n\n{{disclaimer}}',
    ledger_template TEXT NOT NULL DEFAULT 'CLIENT LEDGER STATEMENT\n\nMatter: {{matter_reference}}\nClient: {{client_name}}\n\n{{ledger_lines}}\n\nBalance: {{balance}}\n\n{{disclaimer}}',
    voucher_template TEXT NOT NULL DEFAULT 'VOUCHER\n\nDate: {{date}}\nMatter: {{matter_reference}}\nType: {{type}}\nPayee/Payer: {{payee}}\nAmount: {{amount}}\nReference: {{reference}}\n\n{{disclaimer}}',
    year_end_template TEXT NOT NULL DEFAULT 'YEAR-END CLIENT ACCOUNT SUMMARY\n\nAs at {{date}}\n\nTotal client funds held: {{total_funds}}\nMatters with balances: {{matter_count}}\n\n{{disclaimer}}',
    trust_summary_template TEXT NOT NULL DEFAULT 'TRUST ACCOUNT SUMMARY FOR PARTNERS\n\nAs at {{date}}\n\n{{summary}}\n\nCompliance alerts: {{alerts}}\n\n{{disclaimer}}',
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS ca_bank_accounts (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL DEFAULT '',
    account_type TEXT NOT NULL DEFAULT 'client',
    bank_name TEXT,
    sort_code TEXT,
    account_number TEXT,
    iban TEXT,
    currency TEXT NOT NULL DEFAULT 'EUR',
    is_active INTEGER NOT NULL DEFAULT 1,
    is_default_client_account INTEGER NOT NULL DEFAULT 0,
    opening_balance_cents INTEGER NOT NULL DEFAULT 0,
    opening_balance_date TEXT,
    notes TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- The per-matter state goes with its matter.
CREATE TABLE IF NOT EXISTS ca_matter_meta (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    mode TEXT NOT NULL DEFAULT 'quick',
    default_bank_account_id TEXT,
    data_json TEXT NOT NULL DEFAULT '{}',
    last_synced_at TEXT,
    notes TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- Ledger rows are kept when their matter is deleted (the money movement still happened);
-- they go only with their bank account.
CREATE TABLE IF NOT EXISTS ca_transactions (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT REFERENCES matters(id) ON DELETE SET NULL,
    bank_account_id TEXT NOT NULL REFERENCES ca_bank_accounts(id) ON DELETE CASCADE,
    transaction_date TEXT NOT NULL,
    value_date TEXT,
    transaction_type TEXT NOT NULL DEFAULT 'receipt',
    category TEXT NOT NULL DEFAULT 'client_money',
    direction TEXT NOT NULL DEFAULT 'credit',
    amount_cents INTEGER NOT NULL DEFAULT 0,
    vat_amount_cents INTEGER NOT NULL DEFAULT 0,
    net_amount_cents INTEGER NOT NULL DEFAULT 0,
    description TEXT NOT NULL DEFAULT '',
    reference TEXT,
    payee_payer TEXT,
    status TEXT NOT NULL DEFAULT 'pending',
    source_type TEXT NOT NULL DEFAULT 'manual',
    source_tool TEXT NOT NULL DEFAULT 'manual',
    source_ref TEXT,
    source_key TEXT,
    reconciliation_id TEXT,
    bank_statement_line_id TEXT,
    matched_transaction_id TEXT,
    assigned_profile_id TEXT,
    notes TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS ca_bank_imports (
    id TEXT PRIMARY KEY NOT NULL,
    bank_account_id TEXT NOT NULL REFERENCES ca_bank_accounts(id) ON DELETE CASCADE,
    import_date TEXT NOT NULL,
    file_name TEXT,
    file_path TEXT,
    import_format TEXT NOT NULL DEFAULT 'csv',
    period_start TEXT,
    period_end TEXT,
    status TEXT NOT NULL DEFAULT 'draft',
    row_count INTEGER NOT NULL DEFAULT 0,
    parsed_json TEXT,
    created_by_profile_id TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS ca_bank_statement_lines (
    id TEXT PRIMARY KEY NOT NULL,
    import_id TEXT NOT NULL REFERENCES ca_bank_imports(id) ON DELETE CASCADE,
    bank_account_id TEXT NOT NULL REFERENCES ca_bank_accounts(id) ON DELETE CASCADE,
    line_date TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    reference TEXT,
    amount_cents INTEGER NOT NULL DEFAULT 0,
    direction TEXT NOT NULL DEFAULT 'credit',
    balance_after_cents INTEGER,
    match_status TEXT NOT NULL DEFAULT 'unmatched',
    matched_transaction_id TEXT,
    match_confidence INTEGER NOT NULL DEFAULT 0,
    match_reason TEXT,
    raw_json TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS ca_reconciliations (
    id TEXT PRIMARY KEY NOT NULL,
    bank_account_id TEXT NOT NULL REFERENCES ca_bank_accounts(id) ON DELETE CASCADE,
    period_start TEXT NOT NULL,
    period_end TEXT NOT NULL,
    statement_balance_cents INTEGER NOT NULL DEFAULT 0,
    ledger_balance_cents INTEGER NOT NULL DEFAULT 0,
    difference_cents INTEGER NOT NULL DEFAULT 0,
    status TEXT NOT NULL DEFAULT 'draft',
    outstanding_items_json TEXT NOT NULL DEFAULT '[]',
    completed_at TEXT,
    completed_by_profile_id TEXT,
    notes TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- matter_id and transaction_id are plain notes of what the item concerns, not references.
CREATE TABLE IF NOT EXISTS ca_reconciliation_items (
    id TEXT PRIMARY KEY NOT NULL,
    reconciliation_id TEXT NOT NULL REFERENCES ca_reconciliations(id) ON DELETE CASCADE,
    item_type TEXT NOT NULL DEFAULT 'unidentified',
    description TEXT NOT NULL DEFAULT '',
    amount_cents INTEGER NOT NULL DEFAULT 0,
    matter_id TEXT,
    transaction_id TEXT,
    resolved_at TEXT,
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS ca_compliance_flags (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT REFERENCES matters(id) ON DELETE SET NULL,
    flag_type TEXT NOT NULL,
    severity TEXT NOT NULL DEFAULT 'amber',
    title TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    suggested_action TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'open',
    detected_at TEXT NOT NULL,
    resolved_at TEXT,
    resolved_by_profile_id TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS ca_audit_log (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT REFERENCES matters(id) ON DELETE SET NULL,
    transaction_id TEXT,
    action TEXT NOT NULL,
    actor_profile_id TEXT,
    details_json TEXT,
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS ca_versions (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    label TEXT NOT NULL DEFAULT '',
    snapshot_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS ca_interest_accruals (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    accrual_date TEXT NOT NULL,
    balance_cents INTEGER NOT NULL DEFAULT 0,
    interest_cents INTEGER NOT NULL DEFAULT 0,
    rate_annual REAL NOT NULL DEFAULT 0.0,
    posted_transaction_id TEXT,
    created_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_ca_transactions_matter ON ca_transactions (matter_id);
CREATE INDEX IF NOT EXISTS idx_ca_transactions_bank ON ca_transactions (bank_account_id);
CREATE INDEX IF NOT EXISTS idx_ca_transactions_date ON ca_transactions (transaction_date);
CREATE INDEX IF NOT EXISTS idx_ca_transactions_status ON ca_transactions (status);
CREATE INDEX IF NOT EXISTS idx_ca_transactions_source_key ON ca_transactions (source_key);
-- One live transaction per matter and source key, so a tool posting the same item twice cannot
-- double the ledger. Rows whose matter is gone (matter_id NULL) count as distinct.
CREATE UNIQUE INDEX IF NOT EXISTS idx_ca_transactions_matter_source
    ON ca_transactions (matter_id, source_key)
    WHERE deleted_at IS NULL AND source_key IS NOT NULL;
CREATE INDEX IF NOT EXISTS idx_ca_statement_lines_import ON ca_bank_statement_lines (import_id);
CREATE INDEX IF NOT EXISTS idx_ca_statement_lines_match ON ca_bank_statement_lines (match_status);
CREATE INDEX IF NOT EXISTS idx_ca_reconciliations_bank ON ca_reconciliations (bank_account_id);
CREATE INDEX IF NOT EXISTS idx_ca_compliance_matter ON ca_compliance_flags (matter_id);
CREATE INDEX IF NOT EXISTS idx_ca_compliance_status ON ca_compliance_flags (status);
