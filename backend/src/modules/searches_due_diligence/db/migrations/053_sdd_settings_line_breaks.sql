-- Searches and due diligence: the three letter texts' column defaults hold
-- real line breaks. They were written with "\n" as two characters, which only
-- the start-up seeding turned into breaks when it read them; a row that takes
-- the column's default (a row inserted without its letter texts) now gets the
-- same letter the settings offer, and a stored row still holding one of the
-- old texts word for word takes its letter with the breaks. A text the user
-- changed stays as it is.
--
-- SQLite changes a column's default only by building the table again: the
-- stored row is copied across column for column. Nothing refers to this
-- table (no key, index or trigger).
DROP TABLE IF EXISTS sdd_settings_rebuilt;

CREATE TABLE sdd_settings_rebuilt (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    default_mode TEXT NOT NULL DEFAULT 'quick',
    default_reminder_days INTEGER NOT NULL DEFAULT 14,
    export_folder_path TEXT,
    status_certificate_template TEXT NOT NULL DEFAULT 'SEARCHES & DUE DILIGENCE STATUS CERTIFICATE

Matter: {{matter_reference}}
Property: {{property_address}}

We certify that the searches listed below have been ordered and reviewed to the best of our knowledge as at {{date}}.

{{search_summary}}

Yours faithfully,',
    cover_note_template TEXT NOT NULL DEFAULT 'Dear Sirs,

Please find enclosed the due diligence summary and search results for the above matter.

Yours faithfully,',
    chase_letter_template TEXT NOT NULL DEFAULT 'Dear Sirs,

We refer to the above matter and note that the following searches remain outstanding:

{{outstanding_searches}}

We would be obliged if you could expedite delivery of the results at your earliest convenience.

Yours faithfully,',
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

INSERT INTO sdd_settings_rebuilt (id, default_mode, default_reminder_days, export_folder_path, status_certificate_template, cover_note_template, chase_letter_template, updated_at, sync_version)
    SELECT id, default_mode, default_reminder_days, export_folder_path, status_certificate_template, cover_note_template, chase_letter_template, updated_at, sync_version FROM sdd_settings;

DROP TABLE sdd_settings;

ALTER TABLE sdd_settings_rebuilt RENAME TO sdd_settings;

UPDATE sdd_settings SET status_certificate_template = replace(status_certificate_template, '\n', char(10))
    WHERE status_certificate_template = 'SEARCHES & DUE DILIGENCE STATUS CERTIFICATE\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\n\nWe certify that the searches listed below have been ordered and reviewed to the best of our knowledge as at {{date}}.\n\n{{search_summary}}\n\nYours faithfully,';

UPDATE sdd_settings SET cover_note_template = replace(cover_note_template, '\n', char(10))
    WHERE cover_note_template = 'Dear Sirs,\n\nPlease find enclosed the due diligence summary and search results for the above matter.\n\nYours faithfully,';

UPDATE sdd_settings SET chase_letter_template = replace(chase_letter_template, '\n', char(10))
    WHERE chase_letter_template = 'Dear Sirs,\n\nWe refer to the above matter and note that the following searches remain outstanding:\n\n{{outstanding_searches}}\n\nWe would be obliged if you could expedite delivery of the results at your earliest convenience.\n\nYours faithfully,';
