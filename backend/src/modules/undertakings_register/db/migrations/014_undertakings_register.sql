-- Undertakings register: one row per undertaking beside the per-matter JSON
-- document, attachments, an append-only audit log, snapshots, the chase log,
-- the template library, the settings row and the export log.
--
-- Each \n in the letter defaults is stored as backslash and n; the seeded
-- settings row carries real line breaks.

CREATE TABLE IF NOT EXISTS ur_matter_meta (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    data_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS ur_undertakings (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    reference_code TEXT,
    title TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    category TEXT NOT NULL DEFAULT 'general',
    direction TEXT NOT NULL DEFAULT 'received',
    counterparty TEXT,
    status TEXT NOT NULL DEFAULT 'draft',
    priority TEXT NOT NULL DEFAULT 'normal',
    risk_level TEXT NOT NULL DEFAULT 'medium',
    due_date TEXT,
    reminder_date TEXT,
    fulfilled_date TEXT,
    breach_date TEXT,
    template_key TEXT,
    source_tool TEXT NOT NULL DEFAULT 'manual',
    source_ref TEXT,
    notes TEXT,
    chase_required INTEGER NOT NULL DEFAULT 0,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- An attachment survives the hard deletion of its undertaking; it stays with
-- the matter, unlinked.
CREATE TABLE IF NOT EXISTS ur_attachments (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    undertaking_id TEXT REFERENCES ur_undertakings(id) ON DELETE SET NULL,
    file_name TEXT NOT NULL DEFAULT '',
    file_path TEXT NOT NULL DEFAULT '',
    matter_file_id TEXT,
    notes TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- Append-only; undertaking_id is kept as plain text so the trail outlives the
-- undertaking it describes.
CREATE TABLE IF NOT EXISTS ur_audit_log (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    undertaking_id TEXT,
    action TEXT NOT NULL,
    actor_profile_id TEXT,
    details_json TEXT,
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS ur_versions (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    label TEXT NOT NULL DEFAULT '',
    snapshot_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS ur_chase_log (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    undertaking_id TEXT,
    chase_type TEXT NOT NULL DEFAULT 'general',
    notes TEXT,
    sent_to TEXT,
    sent_at TEXT,
    created_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS ur_templates (
    id TEXT PRIMARY KEY NOT NULL,
    template_key TEXT NOT NULL,
    category TEXT NOT NULL DEFAULT 'general',
    title TEXT NOT NULL DEFAULT '',
    body_template TEXT NOT NULL DEFAULT '',
    direction TEXT NOT NULL DEFAULT 'received',
    default_due_days INTEGER,
    risk_level TEXT NOT NULL DEFAULT 'medium',
    is_system INTEGER NOT NULL DEFAULT 0,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS ur_settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    default_mode TEXT NOT NULL DEFAULT 'quick',
    restrict_register_by_profile INTEGER NOT NULL DEFAULT 1,
    disclaimer_text TEXT NOT NULL DEFAULT '',
    register_export_template TEXT NOT NULL DEFAULT 'UNDERTAKINGS REGISTER\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\n\nThe following undertakings are recorded as at {{date}}:\n\n{{undertakings_summary}}\n\nYours faithfully,',
    chase_letter_template TEXT NOT NULL DEFAULT 'Dear Sirs,\n\nWe refer to the above matter and note that the following undertakings remain outstanding:\n\n{{outstanding_undertakings}}\n\nWe would be obliged if you could confirm fulfilment or provide an update at your earliest convenience.\n\nYours faithfully,',
    fulfilment_letter_template TEXT NOT NULL DEFAULT 'Dear Sirs,\n\nWe refer to the above matter and confirm that the following undertakings have been fulfilled:\n\n{{fulfilled_undertakings}}\n\nYours faithfully,',
    discharge_letter_template TEXT NOT NULL DEFAULT 'Dear Sirs,\n\nWe refer to the above matter and confirm discharge of the following undertakings:\n\n{{discharged_undertakings}}\n\nYours faithfully,',
    cover_letter_template TEXT NOT NULL DEFAULT 'Dear Sirs,\n\nPlease find enclosed the undertakings register and related correspondence for the above matter.\n\nYours faithfully,',
    export_folder_path TEXT,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS ur_exports (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    export_type TEXT NOT NULL,
    file_path TEXT NOT NULL,
    manifest_json TEXT,
    created_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_ur_undertakings_matter_id ON ur_undertakings (matter_id);
CREATE INDEX IF NOT EXISTS idx_ur_undertakings_status ON ur_undertakings (status);
CREATE INDEX IF NOT EXISTS idx_ur_undertakings_due_date ON ur_undertakings (due_date);
CREATE INDEX IF NOT EXISTS idx_ur_attachments_matter_id ON ur_attachments (matter_id);
CREATE INDEX IF NOT EXISTS idx_ur_attachments_undertaking_id ON ur_attachments (undertaking_id);
CREATE INDEX IF NOT EXISTS idx_ur_audit_log_matter_id ON ur_audit_log (matter_id);
CREATE INDEX IF NOT EXISTS idx_ur_versions_matter_id ON ur_versions (matter_id);
CREATE INDEX IF NOT EXISTS idx_ur_chase_log_matter_id ON ur_chase_log (matter_id);
CREATE INDEX IF NOT EXISTS idx_ur_exports_matter_id ON ur_exports (matter_id);
CREATE INDEX IF NOT EXISTS idx_ur_templates_category ON ur_templates (category);
-- A template key is unique among live templates only, so a soft-deleted
-- template does not block a new one with the same key.
CREATE UNIQUE INDEX IF NOT EXISTS idx_ur_templates_key_active
    ON ur_templates (template_key) WHERE deleted_at IS NULL;
