-- Land registry application builder: per-matter registration facts, the
-- matter's properties and folios, its applications and their parties, the
-- checklist (matter_id NULL = the firm's catalogue), generated documents, the
-- firm's own letter texts and the settings row. These tables carry
-- sync_status/remote_id/deleted_at but no sync_version; the meta and settings
-- tables carry no sync columns at all.

CREATE TABLE IF NOT EXISTS pra_matter_meta (
    matter_id TEXT PRIMARY KEY NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    client_reference TEXT,
    description TEXT,
    notes TEXT,
    lodged_date TEXT,
    pra_status TEXT NOT NULL DEFAULT 'draft',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS pra_properties (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    address TEXT NOT NULL DEFAULT '',
    county TEXT NOT NULL DEFAULT '',
    eircode TEXT,
    tenure TEXT NOT NULL DEFAULT 'freehold',
    description TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS pra_folios (
    id TEXT PRIMARY KEY NOT NULL,
    property_id TEXT NOT NULL REFERENCES pra_properties(id) ON DELETE CASCADE,
    folio_number TEXT NOT NULL DEFAULT '',
    county TEXT NOT NULL DEFAULT '',
    description TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- form_data is the registry form's fields as a JSON object; consideration and
-- registration_fee are kept as the text the user typed.
CREATE TABLE IF NOT EXISTS pra_applications (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    form_type TEXT NOT NULL,
    lr17_category TEXT,
    title TEXT NOT NULL DEFAULT '',
    description TEXT,
    consideration TEXT,
    registration_fee TEXT,
    notes TEXT,
    form_data TEXT NOT NULL DEFAULT '{}',
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS pra_application_parties (
    id TEXT PRIMARY KEY NOT NULL,
    application_id TEXT NOT NULL REFERENCES pra_applications(id) ON DELETE CASCADE,
    party_type TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    address_line1 TEXT,
    address_line2 TEXT,
    city TEXT,
    county TEXT,
    eircode TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS pra_checklist_items (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT REFERENCES matters(id) ON DELETE CASCADE,
    item_key TEXT NOT NULL,
    label TEXT NOT NULL,
    description TEXT,
    category TEXT,
    required INTEGER NOT NULL DEFAULT 1,
    completed INTEGER NOT NULL DEFAULT 0,
    notes TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

-- application_id is informational only: a document outlives the application
-- it was generated for.
CREATE TABLE IF NOT EXISTS pra_generated_documents (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL REFERENCES matters(id) ON DELETE CASCADE,
    application_id TEXT,
    document_type TEXT NOT NULL,
    file_name TEXT NOT NULL,
    file_path TEXT NOT NULL,
    created_at TEXT NOT NULL,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS pra_custom_templates (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL,
    template_type TEXT NOT NULL,
    content TEXT NOT NULL,
    is_default INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_status TEXT NOT NULL DEFAULT 'local',
    remote_id TEXT,
    deleted_at TEXT
);

CREATE TABLE IF NOT EXISTS pra_settings (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    cover_letter_template TEXT,
    default_fee_note TEXT,
    export_folder_path TEXT,
    updated_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_pra_properties_matter ON pra_properties (matter_id);
CREATE INDEX IF NOT EXISTS idx_pra_folios_property ON pra_folios (property_id);
CREATE INDEX IF NOT EXISTS idx_pra_applications_matter ON pra_applications (matter_id);
CREATE INDEX IF NOT EXISTS idx_pra_parties_application ON pra_application_parties (application_id);
CREATE INDEX IF NOT EXISTS idx_pra_checklist_matter ON pra_checklist_items (matter_id);
