-- LR Form 2 is published as a legacy Word (.doc) file: point it at that
-- download and drop any cached copy fetched from an older address.

UPDATE official_forms
SET fetch_url = 'https://www.tailte.ie/en/registration/land-registry-forms/lr-form-2.doc',
    source_url = 'https://www.tailte.ie/en/registration/land-registry-forms/',
    file_format = 'doc',
    file_path = NULL,
    version_label = 'Tailte LR Form 2 (2025)',
    updated_at = datetime('now')
WHERE short_code = 'LR_FORM_2';
