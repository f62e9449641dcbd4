-- Earlier versions of three of the core's scripts (028, 031 and 037) also
-- wrote into tools' tables. Those statements now live in the tools' own
-- scripts, each named after the core's script it came from, and the runner
-- leaves them out of the core's scripts (db/database.cpp), so the core's
-- schema stands without any tool. A database that ran the earlier scripts
-- has run those statements already: their new scripts are recorded as
-- applied when the core's script was. This runs before 028, so on a database
-- that had not got that far it records nothing and the new scripts run.

WITH moved(core_version, tool_version) AS (VALUES
    ('028_firm_templates', '028_firm_templates_agricultural_farm'),
    ('028_firm_templates', '028_firm_templates_family_law_separation'),
    ('028_firm_templates', '028_firm_templates_leasehold_mud'),
    ('028_firm_templates', '028_firm_templates_letters_notices'),
    ('028_firm_templates', '028_firm_templates_statutory_declarations'),
    ('028_firm_templates', '028_firm_templates_title_defects_resolver'),
    ('028_firm_templates', '028_firm_templates_will_drafter'),
    ('031_template_owner_and_affidavit', '031_template_owner_and_affidavit_official_forms'),
    ('037_document_production', '037_document_production_official_forms')
)
INSERT OR IGNORE INTO schema_migrations (version, applied_at)
SELECT moved.tool_version, ran.applied_at
FROM moved JOIN schema_migrations AS ran ON ran.version = moved.core_version;
