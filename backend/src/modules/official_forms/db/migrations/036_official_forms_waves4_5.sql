-- Waves four and five of official forms: two land registry forms, the CAT
-- return, probate papers and the tenancy notices. All start as built-in
-- layouts; later migrations move some of them to live download or link tiers.

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-lr3-001', 'LR_FORM_3', 'LR Form 3 — Charge (demo layout)', 'conveyancing', 'bundle', 'https://www.prai.ie/forms/', 'docx',
    NULL,
    '["LR Form 3 — Charge (demo)","Chargor: {{client_name}}","Property: {{property_address}}","Folio: {{folio_number}}","Lender: {{lender_name}}","Matter: {{matter_reference}}","Date: {{date}}","{{firm_name}}"]',
    '{"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{folio_number}}":{"field_key":"folio_number","fallback":"","format":""},"{{lender_name}}":{"field_key":"lender","fallback":"TBC","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{folio_number}}","normalised_key":"folio_number","mapped_field_key":"folio_number","confidence":90},{"raw_token":"{{lender_name}}","normalised_key":"lender_name","mapped_field_key":"lender","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'PRA Form 3 (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-lr2-001', 'LR_FORM_2', 'LR Form 2 — Discharge (demo layout)', 'conveyancing', 'bundle', 'https://www.prai.ie/forms/', 'docx',
    NULL,
    '["LR Form 2 — Discharge (demo)","Borrower: {{client_name}}","Property: {{property_address}}","Folio: {{folio_number}}","Lender: {{lender_name}}","Matter: {{matter_reference}}","Completion: {{completion_date}}","{{firm_name}}"]',
    '{"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{folio_number}}":{"field_key":"folio_number","fallback":"","format":""},"{{lender_name}}":{"field_key":"lender","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{completion_date}}":{"field_key":"completion_date","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""}}',
    '[{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{folio_number}}","normalised_key":"folio_number","mapped_field_key":"folio_number","confidence":90},{"raw_token":"{{lender_name}}","normalised_key":"lender_name","mapped_field_key":"lender","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{completion_date}}","normalised_key":"completion_date","mapped_field_key":"completion_date","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90}]',
    'PRA Form 2 (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-it38-001', 'IT38', 'IT38 — CAT Return (demo layout)', 'revenue', 'bundle', 'https://www.revenue.ie/en/gains-gifts-and-inheritance/index.aspx', 'docx',
    NULL,
    '["IT38 — Capital Acquisitions Tax Return (demo)","Disponer / deceased: {{deceased_name}}","Beneficiary: {{client_name}}","Property: {{property_address}}","Value: {{purchase_price}}","Matter: {{matter_reference}}","Date: {{date}}","{{firm_name}}"]',
    '{"{{deceased_name}}":{"field_key":"matter_title","fallback":"","format":""},"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{purchase_price}}":{"field_key":"purchase_price","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{deceased_name}}","normalised_key":"deceased_name","mapped_field_key":"matter_title","confidence":90},{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{purchase_price}}","normalised_key":"purchase_price","mapped_field_key":"purchase_price","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'Revenue IT38 (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-oath-001', 'OATH_EXECUTOR', 'Oath of Executor (demo layout)', 'probate', 'bundle', 'https://www.courts.ie/', 'docx',
    NULL,
    '["Oath of Executor (demo)","Deceased: {{deceased_name}}","Executor: {{client_name}}","Estate property: {{property_address}}","Matter: {{matter_reference}}","Sworn {{date}}","{{firm_name}}","Solicitor: {{solicitor_name}}"]',
    '{"{{deceased_name}}":{"field_key":"matter_title","fallback":"","format":""},"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{solicitor_name}}":{"field_key":"solicitor_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{deceased_name}}","normalised_key":"deceased_name","mapped_field_key":"matter_title","confidence":90},{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{solicitor_name}}","normalised_key":"solicitor_name","mapped_field_key":"solicitor_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'Courts Service (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-pf1-001', 'PROBATE_FORM1', 'Form 1 — Grant of Probate (demo layout)', 'probate', 'bundle', 'https://www.courts.ie/', 'docx',
    NULL,
    '["Form 1 — Grant of Probate (demo)","Deceased: {{deceased_name}}","Applicant: {{client_name}}","Last address: {{property_address}}","Estate value: {{purchase_price}}","Matter: {{matter_reference}}","Date: {{date}}","{{firm_name}}"]',
    '{"{{deceased_name}}":{"field_key":"matter_title","fallback":"","format":""},"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{purchase_price}}":{"field_key":"purchase_price","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{deceased_name}}","normalised_key":"deceased_name","mapped_field_key":"matter_title","confidence":90},{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{purchase_price}}","normalised_key":"purchase_price","mapped_field_key":"purchase_price","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'Courts Service (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-rtbn-001', 'RTB_NOTICE', 'RTB Notice of Tenancy (demo layout)', 'tenancy', 'bundle', 'https://www.rtb.ie/', 'docx',
    NULL,
    '["Notice of Tenancy — RTB (demo)","Landlord: {{client_name}}","Property: {{property_address}}","Rent: {{purchase_price}}","Matter: {{matter_reference}}","Commencement: {{completion_date}}","Date: {{date}}","{{firm_name}}"]',
    '{"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{purchase_price}}":{"field_key":"purchase_price","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{completion_date}}":{"field_key":"completion_date","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{purchase_price}}","normalised_key":"purchase_price","mapped_field_key":"purchase_price","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{completion_date}}","normalised_key":"completion_date","mapped_field_key":"completion_date","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'RTB (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-rtbt-001', 'RTB_TERMINATION', 'Notice of Termination (demo layout)', 'tenancy', 'bundle', 'https://www.rtb.ie/', 'docx',
    NULL,
    '["Notice of Termination (demo)","Landlord: {{client_name}}","Tenant: {{vendor_name}}","Dwelling: {{property_address}}","Termination date: {{completion_date}}","Matter: {{matter_reference}}","Date: {{date}}","{{firm_name}}"]',
    '{"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{vendor_name}}":{"field_key":"vendor_name","fallback":"Tenant TBC","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{completion_date}}":{"field_key":"completion_date","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{vendor_name}}","normalised_key":"vendor_name","mapped_field_key":"vendor_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{completion_date}}","normalised_key":"completion_date","mapped_field_key":"completion_date","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'RTB (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-rtbr-001', 'RTB_RENT_REVIEW', 'Rent Review Notice (demo layout)', 'tenancy', 'bundle', 'https://www.rtb.ie/', 'docx',
    NULL,
    '["Rent Review Notice (demo)","Landlord: {{client_name}}","Property: {{property_address}}","Current rent: {{purchase_price}}","Review date: {{completion_date}}","Matter: {{matter_reference}}","Date: {{date}}","{{firm_name}}"]',
    '{"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{purchase_price}}":{"field_key":"purchase_price","fallback":"","format":""},"{{completion_date}}":{"field_key":"completion_date","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{purchase_price}}","normalised_key":"purchase_price","mapped_field_key":"purchase_price","confidence":90},{"raw_token":"{{completion_date}}","normalised_key":"completion_date","mapped_field_key":"completion_date","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'RTB (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-rtbh-001', 'RTB_HAP', 'HAP Landlord Notification (demo layout)', 'tenancy', 'bundle', 'https://hap.ie/', 'docx',
    NULL,
    '["HAP Landlord Notification (demo)","Landlord: {{client_name}}","Dwelling: {{property_address}}","Local authority reference: {{matter_reference}}","Effective date: {{completion_date}}","Date: {{date}}","{{firm_name}}"]',
    '{"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{completion_date}}":{"field_key":"completion_date","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{completion_date}}","normalised_key":"completion_date","mapped_field_key":"completion_date","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'RTB / HAP (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

INSERT INTO official_forms (
    id, short_code, display_name, category, fetch_tier, source_url, file_format,
    file_path, bundled_body_json, placeholder_map_json, detected_placeholders_json,
    version_label, last_fetched, created_at, updated_at, deleted_at, sync_version
) VALUES (
    'of-rtbreg-001', 'RTB_REGISTRATION', 'RTB Registration Summary (demo layout)', 'tenancy', 'bundle', 'https://www.rtb.ie/', 'docx',
    NULL,
    '["RTB Registration Summary (demo)","Registrant: {{client_name}}","Property: {{property_address}}","Tenancy start: {{completion_date}}","Matter: {{matter_reference}}","Solicitor: {{solicitor_name}}","{{firm_name}}","Date: {{date}}"]',
    '{"{{client_name}}":{"field_key":"client_name","fallback":"","format":""},"{{property_address}}":{"field_key":"property_address","fallback":"","format":""},"{{completion_date}}":{"field_key":"completion_date","fallback":"","format":""},"{{matter_reference}}":{"field_key":"matter_reference","fallback":"","format":""},"{{solicitor_name}}":{"field_key":"solicitor_name","fallback":"","format":""},"{{firm_name}}":{"field_key":"firm_name","fallback":"","format":""},"{{date}}":{"field_key":"date","fallback":"","format":""}}',
    '[{"raw_token":"{{client_name}}","normalised_key":"client_name","mapped_field_key":"client_name","confidence":90},{"raw_token":"{{property_address}}","normalised_key":"property_address","mapped_field_key":"property_address","confidence":90},{"raw_token":"{{completion_date}}","normalised_key":"completion_date","mapped_field_key":"completion_date","confidence":90},{"raw_token":"{{matter_reference}}","normalised_key":"matter_reference","mapped_field_key":"matter_reference","confidence":90},{"raw_token":"{{solicitor_name}}","normalised_key":"solicitor_name","mapped_field_key":"solicitor_name","confidence":90},{"raw_token":"{{firm_name}}","normalised_key":"firm_name","mapped_field_key":"firm_name","confidence":90},{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":"date","confidence":90}]',
    'RTB (demo layout) 2026', NULL, datetime('now'), datetime('now'), NULL, 1
);

