-- Time recording and billing: staff, rate rules, matter billing, time entries, timers, disbursements, invoices and billing templates.

CREATE TABLE IF NOT EXISTS trb_settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    tool_enabled INTEGER NOT NULL DEFAULT 1,
    auto_log_enabled INTEGER NOT NULL DEFAULT 1,
    auto_log_rules_json TEXT NOT NULL DEFAULT '{}',
    auto_attach_to_new_matters INTEGER NOT NULL DEFAULT 0,
    restrict_reports_by_profile INTEGER NOT NULL DEFAULT 1,
    default_hourly_rate_cents INTEGER NOT NULL DEFAULT 25000,
    default_vat_rate REAL NOT NULL DEFAULT 23.0,
    vat_registration_number TEXT,
    invoice_prefix TEXT NOT NULL DEFAULT 'INV',
    invoice_next_sequence INTEGER NOT NULL DEFAULT 1,
    payment_terms_days INTEGER NOT NULL DEFAULT 30,
    wip_alert_threshold_cents INTEGER NOT NULL DEFAULT 500000,
    custom_categories_json TEXT NOT NULL DEFAULT '[]',
    default_exports_path TEXT,
    disclaimer_text TEXT NOT NULL DEFAULT 'This tool assists with time recording and billing only. All figures, invoices and fee notes must be reviewed by a qualified solicitor and verified against your practice accounting records. Generated content does not constitute tax or accounting advice.',
    permissions_json TEXT NOT NULL DEFAULT '{}',
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS trb_staff_members (
    id TEXT PRIMARY KEY NOT NULL,
    display_name TEXT NOT NULL DEFAULT '',
    role TEXT NOT NULL DEFAULT 'solicitor',
    profile_id TEXT,
    default_hourly_rate_cents INTEGER NOT NULL DEFAULT 25000,
    cost_rate_cents INTEGER,
    is_active INTEGER NOT NULL DEFAULT 1,
    sort_order INTEGER NOT NULL DEFAULT 0,
    notes TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS trb_rate_rules (
    id TEXT PRIMARY KEY NOT NULL,
    label TEXT NOT NULL DEFAULT '',
    staff_id TEXT,
    matter_type TEXT,
    rate_type TEXT NOT NULL DEFAULT 'hourly',
    hourly_rate_cents INTEGER,
    fixed_fee_cents INTEGER,
    cap_cents INTEGER,
    blended_rate_cents INTEGER,
    staged_milestones_json TEXT NOT NULL DEFAULT '[]',
    effective_from TEXT,
    effective_to TEXT,
    is_active INTEGER NOT NULL DEFAULT 1,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- The matter's billing arrangement; this tool's per-matter row.
CREATE TABLE IF NOT EXISTS trb_matter_billing (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    billing_model TEXT NOT NULL DEFAULT 'hourly',
    arrangement_json TEXT NOT NULL DEFAULT '{}',
    fixed_fee_cents INTEGER,
    cap_cents INTEGER,
    blended_rate_cents INTEGER,
    vat_rate_override REAL,
    narrative_mode TEXT NOT NULL DEFAULT 'detailed',
    notes TEXT,
    data_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- staff_id is required and its delete action would blank it, so a staff member with time entries
-- cannot be hard-deleted; staff are retired through is_active and deleted_at instead.
CREATE TABLE IF NOT EXISTS trb_time_entries (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    staff_id TEXT NOT NULL REFERENCES trb_staff_members(id) ON DELETE SET NULL,
    entry_date TEXT NOT NULL,
    started_at TEXT,
    ended_at TEXT,
    duration_minutes INTEGER NOT NULL DEFAULT 0,
    description TEXT NOT NULL DEFAULT '',
    category TEXT NOT NULL DEFAULT 'general',
    subcategory TEXT,
    billable INTEGER NOT NULL DEFAULT 1,
    billed INTEGER NOT NULL DEFAULT 0,
    invoice_id TEXT,
    hourly_rate_cents INTEGER NOT NULL DEFAULT 0,
    amount_cents INTEGER NOT NULL DEFAULT 0,
    source TEXT NOT NULL DEFAULT 'manual',
    source_tool_id TEXT,
    source_action TEXT,
    actor_profile_id TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- A running timer; at most one per profile (see idx_trb_active_timers_profile).
CREATE TABLE IF NOT EXISTS trb_active_timers (
    id TEXT PRIMARY KEY NOT NULL,
    profile_id TEXT NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    staff_id TEXT NOT NULL REFERENCES trb_staff_members(id) ON DELETE SET NULL,
    started_at TEXT NOT NULL,
    description_draft TEXT NOT NULL DEFAULT '',
    category_draft TEXT NOT NULL DEFAULT 'general',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS trb_disbursements (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    description TEXT NOT NULL DEFAULT '',
    amount_cents INTEGER NOT NULL DEFAULT 0,
    vat_applicable INTEGER NOT NULL DEFAULT 0,
    ca_transaction_id TEXT,
    supplier TEXT,
    receipt_ref TEXT,
    disbursement_date TEXT NOT NULL,
    billed INTEGER NOT NULL DEFAULT 0,
    invoice_id TEXT,
    notes TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS trb_invoices (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    invoice_number TEXT NOT NULL DEFAULT '',
    invoice_type TEXT NOT NULL DEFAULT 'standard',
    status TEXT NOT NULL DEFAULT 'draft',
    billing_period_from TEXT,
    billing_period_to TEXT,
    net_fees_cents INTEGER NOT NULL DEFAULT 0,
    disbursements_cents INTEGER NOT NULL DEFAULT 0,
    vat_cents INTEGER NOT NULL DEFAULT 0,
    gross_cents INTEGER NOT NULL DEFAULT 0,
    narrative_mode TEXT NOT NULL DEFAULT 'detailed',
    narrative_text TEXT NOT NULL DEFAULT '',
    template_id TEXT,
    output_docx_path TEXT,
    output_pdf_path TEXT,
    output_xlsx_path TEXT,
    issued_at TEXT,
    paid_at TEXT,
    time_entry_ids_json TEXT NOT NULL DEFAULT '[]',
    disbursement_ids_json TEXT NOT NULL DEFAULT '[]',
    actor_profile_id TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS trb_templates (
    id TEXT PRIMARY KEY NOT NULL,
    template_key TEXT NOT NULL,
    category TEXT NOT NULL DEFAULT 'invoice',
    title TEXT NOT NULL DEFAULT '',
    source_type TEXT NOT NULL DEFAULT 'builtin_text',
    body_template TEXT NOT NULL DEFAULT '',
    file_path TEXT,
    file_hash TEXT,
    placeholder_map_json TEXT NOT NULL DEFAULT '{}',
    detected_placeholders_json TEXT NOT NULL DEFAULT '[]',
    matter_types_json TEXT NOT NULL DEFAULT '[]',
    letterhead_override_json TEXT NOT NULL DEFAULT '{}',
    is_system INTEGER NOT NULL DEFAULT 0,
    is_active INTEGER NOT NULL DEFAULT 1,
    version_number INTEGER NOT NULL DEFAULT 1,
    parent_template_id TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    usage_count INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS trb_template_versions (
    id TEXT PRIMARY KEY NOT NULL,
    template_id TEXT NOT NULL REFERENCES trb_templates(id) ON DELETE CASCADE,
    version_number INTEGER NOT NULL DEFAULT 1,
    label TEXT NOT NULL DEFAULT '',
    snapshot_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS trb_template_favourites (
    profile_id TEXT NOT NULL,
    template_id TEXT NOT NULL REFERENCES trb_templates(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL,
    PRIMARY KEY (profile_id, template_id)
);

-- template_id and invoice_id only record what the document came from; neither is a reference.
CREATE TABLE IF NOT EXISTS trb_generated_documents (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    template_id TEXT,
    invoice_id TEXT,
    title TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'generated',
    merged_text TEXT NOT NULL DEFAULT '',
    output_docx_path TEXT,
    output_pdf_path TEXT,
    output_xlsx_path TEXT,
    actor_profile_id TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- Batch jobs and audit rows are kept when their matter is deleted, with matter_id NULL.
CREATE TABLE IF NOT EXISTS trb_batch_jobs (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT REFERENCES matters(id) ON DELETE SET NULL,
    status TEXT NOT NULL DEFAULT 'pending',
    job_type TEXT NOT NULL DEFAULT 'invoice_batch',
    payload_json TEXT NOT NULL DEFAULT '{}',
    results_json TEXT NOT NULL DEFAULT '[]',
    created_at TEXT NOT NULL,
    completed_at TEXT
);

CREATE TABLE IF NOT EXISTS trb_audit_log (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT REFERENCES matters(id) ON DELETE SET NULL,
    invoice_id TEXT,
    time_entry_id TEXT,
    action TEXT NOT NULL,
    actor_profile_id TEXT,
    details_json TEXT,
    created_at TEXT NOT NULL
);

CREATE UNIQUE INDEX IF NOT EXISTS idx_trb_active_timers_profile ON trb_active_timers (profile_id);
-- A soft-deleted invoice releases its number.
CREATE UNIQUE INDEX IF NOT EXISTS idx_trb_invoices_number
    ON trb_invoices (invoice_number)
    WHERE deleted_at IS NULL;
-- One live system template per key; the firm's own copies may share a key.
CREATE UNIQUE INDEX IF NOT EXISTS idx_trb_templates_key
    ON trb_templates (template_key)
    WHERE deleted_at IS NULL AND is_system = 1;
CREATE INDEX IF NOT EXISTS idx_trb_time_entries_matter ON trb_time_entries (matter_id);
CREATE INDEX IF NOT EXISTS idx_trb_time_entries_staff ON trb_time_entries (staff_id);
CREATE INDEX IF NOT EXISTS idx_trb_time_entries_date ON trb_time_entries (entry_date);
CREATE INDEX IF NOT EXISTS idx_trb_invoices_matter ON trb_invoices (matter_id);
CREATE INDEX IF NOT EXISTS idx_trb_disbursements_matter ON trb_disbursements (matter_id);
