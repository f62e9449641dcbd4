-- Deadline diary: the settings row, the per-matter JSON document, one row per
-- deadline, per reminder and per snooze, an append-only audit log, snapshots,
-- the issue and suggestion libraries, the log of collections from other tools
-- and the export log.
--
-- Each \n in the text defaults is stored as backslash and n; the seeded
-- settings row carries real line breaks.

CREATE TABLE IF NOT EXISTS dd_settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    restrict_diary_by_profile INTEGER NOT NULL DEFAULT 1,
    auto_attach_to_new_matters INTEGER NOT NULL DEFAULT 1,
    default_reminder_offsets_json TEXT NOT NULL DEFAULT '[7,3,1]',
    disclaimer_text TEXT NOT NULL DEFAULT 'This deadline diary is prepared for professional use only and does not constitute legal advice. Deadlines should be verified against contracts, court orders, and correspondence.',
    default_exports_path TEXT,
    outlook_sync_enabled INTEGER NOT NULL DEFAULT 0,
    google_sync_enabled INTEGER NOT NULL DEFAULT 0,
    permissions_json TEXT NOT NULL DEFAULT '{}',
    summary_report_template TEXT NOT NULL DEFAULT 'DEADLINE DIARY SUMMARY\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\n\nThe following deadlines are recorded as at {{date}}:\n\n{{deadlines_summary}}\n\nYours faithfully,',
    chase_letter_template TEXT NOT NULL DEFAULT 'Dear Sirs,\n\nWe refer to the above matter and note that the following deadlines are overdue or approaching:\n\n{{overdue_deadlines}}\n\nWe would be obliged if you could confirm status or provide an update at your earliest convenience.\n\nYours faithfully,',
    critical_path_template TEXT NOT NULL DEFAULT 'CRITICAL PATH REPORT\n\nMatter: {{matter_reference}}\n\nCritical path deadlines as at {{date}}:\n\n{{critical_path_summary}}\n\nYours faithfully,',
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS dd_matter_meta (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    data_json TEXT NOT NULL DEFAULT '{}',
    last_synced_at TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- Deadlines collected from other tools carry source_key; the collection
-- replaces them by key, so a matter holds at most one live deadline per key
-- (see idx_dd_deadlines_matter_source_key).
CREATE TABLE IF NOT EXISTS dd_deadlines (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    title TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    due_date TEXT,
    due_time TEXT,
    category TEXT NOT NULL DEFAULT 'general',
    priority TEXT NOT NULL DEFAULT 'normal',
    status TEXT NOT NULL DEFAULT 'pending',
    assigned_profile_id TEXT,
    source_type TEXT NOT NULL DEFAULT 'manual',
    source_tool TEXT NOT NULL DEFAULT 'manual',
    source_ref TEXT,
    source_key TEXT,
    recurrence_rule_json TEXT,
    recurrence_parent_id TEXT,
    tool_links_json TEXT NOT NULL DEFAULT '[]',
    risk_level TEXT NOT NULL DEFAULT 'medium',
    is_critical_path INTEGER NOT NULL DEFAULT 0,
    completed_at TEXT,
    completed_by_profile_id TEXT,
    postponed_to TEXT,
    postpone_reason TEXT,
    postponed_at TEXT,
    visibility TEXT NOT NULL DEFAULT 'internal',
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS dd_reminders (
    id TEXT PRIMARY KEY NOT NULL,
    deadline_id TEXT NOT NULL REFERENCES dd_deadlines(id) ON DELETE CASCADE,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    reminder_date TEXT NOT NULL,
    offset_days INTEGER NOT NULL DEFAULT 0,
    status TEXT NOT NULL DEFAULT 'pending',
    dismissed_at TEXT,
    snoozed_until TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS dd_snooze_log (
    id TEXT PRIMARY KEY NOT NULL,
    reminder_id TEXT NOT NULL REFERENCES dd_reminders(id) ON DELETE CASCADE,
    deadline_id TEXT NOT NULL REFERENCES dd_deadlines(id) ON DELETE CASCADE,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    snoozed_until TEXT NOT NULL,
    reason TEXT,
    actor_profile_id TEXT,
    created_at TEXT NOT NULL
);

-- Append-only; deadline_id is kept as plain text so the trail outlives the
-- deadline it describes.
CREATE TABLE IF NOT EXISTS dd_audit_log (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    deadline_id TEXT,
    action TEXT NOT NULL,
    actor_profile_id TEXT,
    details_json TEXT,
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS dd_versions (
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

CREATE TABLE IF NOT EXISTS dd_issue_library (
    id TEXT PRIMARY KEY NOT NULL,
    issue_key TEXT NOT NULL,
    category TEXT NOT NULL DEFAULT 'general',
    title TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    suggested_action TEXT NOT NULL DEFAULT '',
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

CREATE TABLE IF NOT EXISTS dd_suggestion_templates (
    id TEXT PRIMARY KEY NOT NULL,
    template_key TEXT NOT NULL,
    category TEXT NOT NULL DEFAULT 'general',
    title TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    priority TEXT NOT NULL DEFAULT 'normal',
    default_offset_days INTEGER,
    source_tool TEXT NOT NULL DEFAULT 'deadline-diary',
    trigger_condition TEXT,
    is_system INTEGER NOT NULL DEFAULT 0,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- matter_id is NULL for a firm-wide collection run; such rows outlive every
-- matter.
CREATE TABLE IF NOT EXISTS dd_sync_log (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT REFERENCES matters(id) ON DELETE CASCADE,
    sync_scope TEXT NOT NULL DEFAULT 'matter',
    source_tool TEXT,
    action TEXT NOT NULL,
    records_upserted INTEGER NOT NULL DEFAULT 0,
    records_removed INTEGER NOT NULL DEFAULT 0,
    details_json TEXT,
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS dd_exports (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    export_type TEXT NOT NULL,
    file_path TEXT NOT NULL,
    manifest_json TEXT,
    created_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_dd_deadlines_matter_id ON dd_deadlines (matter_id);
CREATE INDEX IF NOT EXISTS idx_dd_deadlines_due_date ON dd_deadlines (due_date);
CREATE INDEX IF NOT EXISTS idx_dd_deadlines_status ON dd_deadlines (status);
CREATE INDEX IF NOT EXISTS idx_dd_deadlines_source_key ON dd_deadlines (source_key);
-- One live deadline per matter and source key; deadlines without a key, and
-- soft-deleted ones, are not constrained.
CREATE UNIQUE INDEX IF NOT EXISTS idx_dd_deadlines_matter_source_key
    ON dd_deadlines (matter_id, source_key)
    WHERE deleted_at IS NULL AND source_key IS NOT NULL;
CREATE INDEX IF NOT EXISTS idx_dd_reminders_matter_id ON dd_reminders (matter_id);
CREATE INDEX IF NOT EXISTS idx_dd_reminders_deadline_id ON dd_reminders (deadline_id);
CREATE INDEX IF NOT EXISTS idx_dd_reminders_reminder_date ON dd_reminders (reminder_date);
CREATE INDEX IF NOT EXISTS idx_dd_snooze_log_matter_id ON dd_snooze_log (matter_id);
CREATE INDEX IF NOT EXISTS idx_dd_audit_log_matter_id ON dd_audit_log (matter_id);
CREATE INDEX IF NOT EXISTS idx_dd_versions_matter_id ON dd_versions (matter_id);
CREATE INDEX IF NOT EXISTS idx_dd_issue_library_category ON dd_issue_library (category);
CREATE INDEX IF NOT EXISTS idx_dd_suggestion_templates_category ON dd_suggestion_templates (category);
CREATE INDEX IF NOT EXISTS idx_dd_sync_log_matter_id ON dd_sync_log (matter_id);
CREATE INDEX IF NOT EXISTS idx_dd_exports_matter_id ON dd_exports (matter_id);
-- Library keys are unique among live rows only.
CREATE UNIQUE INDEX IF NOT EXISTS idx_dd_issue_library_key_active
    ON dd_issue_library (issue_key) WHERE deleted_at IS NULL;
CREATE UNIQUE INDEX IF NOT EXISTS idx_dd_suggestion_templates_key_active
    ON dd_suggestion_templates (template_key) WHERE deleted_at IS NULL;
