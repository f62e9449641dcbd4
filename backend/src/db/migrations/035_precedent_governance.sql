-- Precedent governance: who approved a firm template, when, and from which
-- date the approved version applies.

ALTER TABLE firm_templates ADD COLUMN approved_by_profile_id TEXT;
ALTER TABLE firm_templates ADD COLUMN approved_at TEXT;
ALTER TABLE firm_templates ADD COLUMN effective_date TEXT;

-- Templates that were in use before governance count as approved as of their
-- last change, effective from the day they were created. No approver is
-- invented. Soft-deleted templates keep empty approval fields.
UPDATE firm_templates
SET approved_at = updated_at,
    effective_date = date(created_at)
WHERE deleted_at IS NULL AND approved_at IS NULL;
