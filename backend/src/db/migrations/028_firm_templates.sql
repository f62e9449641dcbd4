-- One registry for the firm's own Word templates across all tools. The
-- tools' own template tables stay as they are; the Word files users had
-- already uploaded to them are copied in here so the hub can list them.

CREATE TABLE IF NOT EXISTS firm_templates (
    id TEXT PRIMARY KEY NOT NULL,
    tool_scope TEXT,
    template_key TEXT NOT NULL,
    display_name TEXT NOT NULL,
    filename TEXT NOT NULL,
    source_type TEXT NOT NULL DEFAULT 'uploaded_docx',
    file_path TEXT NOT NULL,
    detected_placeholders_json TEXT NOT NULL DEFAULT '[]',
    placeholder_map_json TEXT NOT NULL DEFAULT '{}',
    version_number INTEGER NOT NULL DEFAULT 1,
    migrated_from TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    deleted_at TEXT,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX IF NOT EXISTS idx_firm_templates_tool_scope ON firm_templates(tool_scope) WHERE deleted_at IS NULL;

CREATE TABLE IF NOT EXISTS firm_template_versions (
    id TEXT PRIMARY KEY NOT NULL,
    template_id TEXT NOT NULL,
    version_number INTEGER NOT NULL DEFAULT 1,
    label TEXT NOT NULL DEFAULT '',
    snapshot_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    deleted_at TEXT,
    sync_version INTEGER NOT NULL DEFAULT 1,
    FOREIGN KEY (template_id) REFERENCES firm_templates(id) ON DELETE CASCADE
);

-- Copy every uploaded Word template that has a file, soft-deleted ones too
-- (they keep their deleted_at and so stay hidden). A copy keeps its id, and
-- migrated_from records where it came from. The tools' rows are untouched.

INSERT INTO firm_templates (
    id, tool_scope, template_key, display_name, filename, source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, migrated_from,
    created_at, updated_at, deleted_at, sync_version
)
SELECT
    id, 'letters-notices', template_key, title, id || '.docx', source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, 'letters-notices:' || id,
    created_at, updated_at, deleted_at, sync_version
FROM lng_templates
WHERE source_type = 'uploaded_docx' AND file_path IS NOT NULL;

INSERT INTO firm_templates (
    id, tool_scope, template_key, display_name, filename, source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, migrated_from,
    created_at, updated_at, deleted_at, sync_version
)
SELECT
    id, 'will-drafter', template_key, title, id || '.docx', source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, 'will-drafter:' || id,
    created_at, updated_at, deleted_at, sync_version
FROM wd_templates
WHERE source_type = 'uploaded_docx' AND file_path IS NOT NULL;

INSERT INTO firm_templates (
    id, tool_scope, template_key, display_name, filename, source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, migrated_from,
    created_at, updated_at, deleted_at, sync_version
)
SELECT
    id, 'statutory-declarations', template_key, title, id || '.docx', source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, 'statutory-declarations:' || id,
    created_at, updated_at, deleted_at, sync_version
FROM sda_templates
WHERE source_type = 'uploaded_docx' AND file_path IS NOT NULL;

INSERT INTO firm_templates (
    id, tool_scope, template_key, display_name, filename, source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, migrated_from,
    created_at, updated_at, deleted_at, sync_version
)
SELECT
    id, 'leasehold-mud', template_key, title, id || '.docx', source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, 'leasehold-mud:' || id,
    created_at, updated_at, deleted_at, sync_version
FROM lmud_templates
WHERE source_type = 'uploaded_docx' AND file_path IS NOT NULL;

INSERT INTO firm_templates (
    id, tool_scope, template_key, display_name, filename, source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, migrated_from,
    created_at, updated_at, deleted_at, sync_version
)
SELECT
    id, 'title-defects-resolver', template_key, title, id || '.docx', source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, 'title-defects-resolver:' || id,
    created_at, updated_at, deleted_at, sync_version
FROM tdr_templates
WHERE source_type = 'uploaded_docx' AND file_path IS NOT NULL;

INSERT INTO firm_templates (
    id, tool_scope, template_key, display_name, filename, source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, migrated_from,
    created_at, updated_at, deleted_at, sync_version
)
SELECT
    id, 'agricultural-farm', template_key, title, id || '.docx', source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, 'agricultural-farm:' || id,
    created_at, updated_at, deleted_at, sync_version
FROM aft_templates
WHERE source_type = 'uploaded_docx' AND file_path IS NOT NULL;

INSERT INTO firm_templates (
    id, tool_scope, template_key, display_name, filename, source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, migrated_from,
    created_at, updated_at, deleted_at, sync_version
)
SELECT
    id, 'family-law-separation', template_key, title, id || '.docx', source_type, file_path,
    detected_placeholders_json, placeholder_map_json, version_number, 'family-law-separation:' || id,
    created_at, updated_at, deleted_at, sync_version
FROM fls_templates
WHERE source_type = 'uploaded_docx' AND file_path IS NOT NULL;
