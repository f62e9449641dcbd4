-- Official forms catalogue: forms of public bodies (Revenue, the land
-- registry, the Courts Service, the RTB, the Law Society) that can be filled
-- with a matter's data. The catalogue is exactly what the migrations seed.
--
-- JSON columns of the seeded rows, all compact:
--   bundled_body_json           the built-in layout, one text per line, with
--                               {{key}} placeholders
--   placeholder_map_json        raw token -> {field_key, fallback, format}
--   detected_placeholders_json  one entry per map entry, in the same order,
--                               in the shape the placeholder reader takes:
--                               {raw_token, normalised_key, mapped_field_key,
--                               confidence}; every seeded token is mapped, so
--                               it carries the confidence of a mapped match.

CREATE TABLE IF NOT EXISTS official_forms (
    id TEXT PRIMARY KEY,
    short_code TEXT NOT NULL UNIQUE,
    display_name TEXT NOT NULL,
    category TEXT NOT NULL,
    fetch_tier TEXT NOT NULL DEFAULT 'bundle',
    source_url TEXT,
    file_format TEXT NOT NULL DEFAULT 'docx',
    file_path TEXT,
    bundled_body_json TEXT,
    placeholder_map_json TEXT NOT NULL DEFAULT '{}',
    detected_placeholders_json TEXT NOT NULL DEFAULT '[]',
    version_label TEXT NOT NULL DEFAULT '',
    last_fetched TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    deleted_at TEXT,
    sync_version INTEGER NOT NULL DEFAULT 1
);

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-sd1-001', 'SD1', 'Stamp Duty Return (SD1)', 'conveyancing', 'bundle', 'https://www.revenue.ie/en/property/stamp-duty/index.aspx', 'docx',
    NULL,
    '["Stamp Duty Return (SD1)","Vendor: {{vendor_name}}","Purchaser: {{client_name}}","Property: {{property_address}}","Consideration: {{purchase_price}}","Matter ref: {{matter_reference}}","Date: {{date}}","Firm: {{firm_name}}"]',
    '{"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{purchase_price}}":{"field_key":"purchase_price","fallback":"","format":""},"{{vendor_name}}":{"field_key":"vendor_name","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{purchase_price}}","normalised_key":"purchase_price","mapped_field_key":"purchase_price","confidence":90},{"raw_token":"{{vendor_name}}","normalised_key":"vendor_name","mapped_field_key":"vendor_name","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'Revenue SD1 (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-lr17-001', 'LR_17_3', 'LR Form 17 — Transfer', 'conveyancing', 'bundle', 'https://www.prai.ie/forms/', 'docx',
    NULL,
    '["LR Form 17 — Transfer (demo)","Transferor: {{vendor_name}}","Transferee: {{client_name}}","Property: {{property_address}}","Folio: {{folio_number}}","Matter: {{matter_reference}}","Date: {{date}}","{{firm_name}}"]',
    '{"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{vendor_name}}":{"field_key":"vendor_name","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{folio_number}}":{"field_key":"folio_number","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{vendor_name}}","normalised_key":"vendor_name","mapped_field_key":"vendor_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{folio_number}}","normalised_key":"folio_number","mapped_field_key":"folio_number","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'PRA Form 17 (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-eng-001', 'ENGAGEMENT', 'Engagement of Solicitor Notice', 'conveyancing', 'bundle', 'https://www.lawsociety.ie/', 'docx',
    NULL,
    '["Notice of Engagement of Solicitor","Client: {{client_name}}","Property: {{property_address}}","Matter: {{matter_reference}}","Solicitor: {{solicitor_name}}","Firm: {{firm_name}}","Date: {{date}}"]',
    '{"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{solicitor_name}}":{"field_key":"solicitor_name","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{solicitor_name}}","normalised_key":"solicitor_name","mapped_field_key":"solicitor_name","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'Practice standard 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

