-- The Word templates users had uploaded to this tool's own template table
-- are copied into the firm's template registry (firm_templates), where the
-- hub lists them: a copy keeps its id, migrated_from records where it came
-- from, soft-deleted ones keep their deleted_at, and the tool's rows are
-- untouched. Databases from before this script ran the same copy inside
-- the core's 028_firm_templates and have it recorded as applied with it.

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
