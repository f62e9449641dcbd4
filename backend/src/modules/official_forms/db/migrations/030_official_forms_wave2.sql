-- Second wave of official forms: probate and litigation demo layouts.

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-ca24-001', 'CA24', 'CA24 — Inland Revenue Affidavit (demo layout)', 'probate', 'bundle', 'https://www.revenue.ie/en/gains-gifts-and-inheritance/index.aspx', 'docx',
    NULL,
    '["CA24 — Inland Revenue Affidavit (demo)","Deceased: {{deceased_name}}","Executor: {{client_name}}","Estate address: {{property_address}}","Matter: {{matter_reference}}","Date: {{date}}","{{firm_name}}"]',
    '{"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{deceased_name}}":{"field_key":"matter_title","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{deceased_name}}","normalised_key":"deceased_name","mapped_field_key":"matter_title","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'Revenue CA24 (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-cbc-001', 'CIVIL_BILL', 'Civil Bill Cover Sheet (demo layout)', 'litigation', 'bundle', 'https://www.courts.ie/', 'docx',
    NULL,
    '["Civil Bill — Cover Sheet (demo)","Plaintiff: {{client_name}}","Defendant: {{defendant_name}}","Relief sought: {{matter_title}}","Matter ref: {{matter_reference}}","Date: {{date}}","Solicitor: {{solicitor_name}}","{{firm_name}}"]',
    '{"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{defendant_name}}":{"field_key":"vendor_name","fallback":"TBC","format":""},"{{matter_title}}":{"field_key":"matter_title","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{solicitor_name}}":{"field_key":"solicitor_name","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{defendant_name}}","normalised_key":"defendant_name","mapped_field_key":"vendor_name","confidence":90},{"raw_token":"{{matter_title}}","normalised_key":"matter_title","mapped_field_key":"matter_title","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{solicitor_name}}","normalised_key":"solicitor_name","mapped_field_key":"solicitor_name","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'Courts Service (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

