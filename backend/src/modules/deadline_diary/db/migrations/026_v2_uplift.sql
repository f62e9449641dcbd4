-- The deadline diary's court vacation days, kept as a JSON array in the
-- settings row.
ALTER TABLE dd_settings ADD COLUMN court_vacation_days_json TEXT NOT NULL DEFAULT '[]';
