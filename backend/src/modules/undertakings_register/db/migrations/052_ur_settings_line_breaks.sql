-- Undertakings register: the five letter texts' column defaults hold real line
-- breaks. They were written with "\n" as two characters, which only the
-- settings defaults turned into breaks when they read them; a row that takes
-- the column's default (a row inserted without its letter texts) now gets the
-- same letter the settings screen offers.
--
-- SQLite changes a column's default only by building the table again: the
-- stored row is copied across as it is, column for column, so no saved
-- setting changes. Nothing refers to this table (no key, index or trigger).
DROP TABLE IF EXISTS ur_settings_rebuilt;

CREATE TABLE ur_settings_rebuilt (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    default_mode TEXT NOT NULL DEFAULT 'quick',
    restrict_register_by_profile INTEGER NOT NULL DEFAULT 1,
    disclaimer_text TEXT NOT NULL DEFAULT '',
    register_export_template TEXT NOT NULL DEFAULT 'UNDERTAKINGS REGISTER

Matter: {{matter_reference}}
Property: {{property_address}}

The following undertakings are recorded as at {{date}}:

{{undertakings_summary}}

Yours faithfully,',
    chase_letter_template TEXT NOT NULL DEFAULT 'Dear Sirs,

We refer to the above matter and note that the following undertakings remain outstanding:

{{outstanding_undertakings}}

We would be obliged if you could confirm fulfilment or provide an update at your earliest convenience.

Yours faithfully,',
    fulfilment_letter_template TEXT NOT NULL DEFAULT 'Dear Sirs,

We refer to the above matter and confirm that the following undertakings have been fulfilled:

{{fulfilled_undertakings}}

Yours faithfully,',
    discharge_letter_template TEXT NOT NULL DEFAULT 'Dear Sirs,

We refer to the above matter and confirm discharge of the following undertakings:

{{discharged_undertakings}}

Yours faithfully,',
    cover_letter_template TEXT NOT NULL DEFAULT 'Dear Sirs,

Please find enclosed the undertakings register and related correspondence for the above matter.

Yours faithfully,',
    export_folder_path TEXT,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

INSERT INTO ur_settings_rebuilt (id, default_mode, restrict_register_by_profile, disclaimer_text, register_export_template, chase_letter_template, fulfilment_letter_template, discharge_letter_template, cover_letter_template, export_folder_path, updated_at, sync_version)
    SELECT id, default_mode, restrict_register_by_profile, disclaimer_text, register_export_template, chase_letter_template, fulfilment_letter_template, discharge_letter_template, cover_letter_template, export_folder_path, updated_at, sync_version FROM ur_settings;

DROP TABLE ur_settings;

ALTER TABLE ur_settings_rebuilt RENAME TO ur_settings;
