-- The catalogue gets the general affidavit. Databases from before this
-- script added it inside the core's 031_template_owner_and_affidavit and
-- have it recorded as applied with it.

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-aff-001', 'AFFIDAVIT', 'General Affidavit (demo layout)', 'litigation', 'bundle', 'https://www.courts.ie/', 'docx',
    NULL,
    '["General Affidavit (demo)","Deponent: {{client_name}}","Address: {{property_address}}","Matter: {{matter_reference}} — {{matter_title}}","Sworn before me on {{date}}","{{firm_name}}","Solicitor: {{solicitor_name}}"]',
    '{"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{matter_title}}":{"field_key":"matter_title","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{solicitor_name}}":{"field_key":"solicitor_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{matter_title}}","normalised_key":"matter_title","mapped_field_key":"matter_title","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{solicitor_name}}","normalised_key":"solicitor_name","mapped_field_key":"solicitor_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'Courts Service (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);
