-- Matter intake: a profile's intake drafts, the intake document kept with a
-- matter once a draft is finalised, the profile's directory of past intake
-- clients, the matter-type templates that pick tools and packs, the settings
-- row with the engagement texts, snapshots and the export log.
--
-- Drafts, clients, templates and versions deliberately carry no reference to
-- matters: they belong to a profile and outlive any one matter.
-- Each \n in the text defaults is stored as backslash and n; the seeded
-- settings row carries real line breaks.

CREATE TABLE IF NOT EXISTS intake_drafts (
    id TEXT PRIMARY KEY NOT NULL,
    profile_id TEXT NOT NULL,
    mode TEXT NOT NULL DEFAULT 'quick',
    template_id TEXT NOT NULL DEFAULT 'residential_purchase',
    current_step TEXT NOT NULL DEFAULT 'clients',
    status TEXT NOT NULL DEFAULT 'in_progress',
    data_json TEXT NOT NULL DEFAULT '{}',
    finalized_matter_id TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS intake_matter_data (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    draft_id TEXT,
    data_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS intake_clients (
    id TEXT PRIMARY KEY NOT NULL,
    profile_id TEXT NOT NULL,
    display_name TEXT NOT NULL DEFAULT '',
    client_type TEXT NOT NULL DEFAULT 'individual',
    email TEXT,
    phone TEXT,
    address TEXT,
    company_number TEXT,
    snapshot_json TEXT NOT NULL DEFAULT '{}',
    last_matter_id TEXT,
    last_intake_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS intake_templates (
    id TEXT PRIMARY KEY NOT NULL,
    label TEXT NOT NULL DEFAULT '',
    matter_type TEXT NOT NULL DEFAULT 'other',
    primary_tool_id TEXT NOT NULL DEFAULT 'matter-intake',
    default_tool_ids_json TEXT NOT NULL DEFAULT '[]',
    mode_default TEXT NOT NULL DEFAULT 'quick',
    conditional_packs_json TEXT NOT NULL DEFAULT '[]',
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS intake_settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    default_mode TEXT NOT NULL DEFAULT 'quick',
    engagement_letter_template TEXT NOT NULL DEFAULT 'Dear {{client_name}},\n\nWe are pleased to act for you in connection with {{matter_description}} (Ref: {{matter_reference}}).\n\n{{fee_summary}}\n\nYours faithfully,\n{{firm_name}}',
    terms_of_business_template TEXT NOT NULL DEFAULT 'TERMS OF BUSINESS\n\nMatter: {{matter_description}}\nReference: {{matter_reference}}\n\n{{payment_terms}}\n\nThese terms are subject to our standard conditions of engagement.',
    client_info_sheet_template TEXT NOT NULL DEFAULT 'MATTER INFORMATION SHEET\n\nClient: {{client_name}}\nProperty: {{property_address}}\nMatter type: {{matter_type}}\n\nKey dates and next steps will be confirmed in writing.',
    file_opening_checklist_template TEXT NOT NULL DEFAULT 'INTERNAL FILE OPENING CHECKLIST\n\n[ ] Client ID verified\n[ ] Proof of address\n[ ] Source of funds documented\n[ ] Conflict check completed\n[ ] Terms of business issued\n[ ] AML risk: {{aml_risk_level}}',
    disclaimer_text TEXT NOT NULL DEFAULT 'This tool assists with matter intake and document drafting only. It does not constitute legal advice, AML compliance certification, or conflict checking. All outputs must be reviewed by a qualified solicitor.',
    export_folder_path TEXT,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

-- A version belongs to a draft or to a matter; neither is enforced.
CREATE TABLE IF NOT EXISTS intake_versions (
    id TEXT PRIMARY KEY NOT NULL,
    draft_id TEXT,
    matter_id TEXT,
    label TEXT NOT NULL DEFAULT '',
    snapshot_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- An export is made from a draft (matter_id NULL) or from a matter.
CREATE TABLE IF NOT EXISTS intake_exports (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT REFERENCES matters(id) ON DELETE CASCADE,
    draft_id TEXT,
    export_type TEXT NOT NULL,
    file_path TEXT NOT NULL,
    manifest_json TEXT,
    created_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_intake_drafts_profile ON intake_drafts (profile_id);
CREATE INDEX IF NOT EXISTS idx_intake_clients_profile ON intake_clients (profile_id);
CREATE INDEX IF NOT EXISTS idx_intake_clients_name ON intake_clients (display_name);
CREATE INDEX IF NOT EXISTS idx_intake_versions_matter ON intake_versions (matter_id);
CREATE INDEX IF NOT EXISTS idx_intake_versions_draft ON intake_versions (draft_id);
