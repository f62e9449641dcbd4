-- Official forms can be downloaded live from their publisher with
-- conditional requests (entity tag, modification date). Databases from
-- before this script made these changes inside the core's
-- 037_document_production and have it recorded as applied with it.

ALTER TABLE official_forms ADD COLUMN fetch_url TEXT;
ALTER TABLE official_forms ADD COLUMN cache_etag TEXT;
ALTER TABLE official_forms ADD COLUMN cache_last_modified TEXT;

-- The three land registry forms are published by Tailte Eireann as files:
-- fetch them live. Any cached demo file is dropped so the first use fetches
-- the real form. These moves leave updated_at alone: they change where the
-- form comes from, not anything the user did to it.
UPDATE official_forms
SET fetch_tier = 'fetch',
    fetch_url = 'https://www.tailte.ie/en/registration/land-registry-forms/lr-form-17.pdf',
    source_url = 'https://www.tailte.ie/en/registration/land-registry-forms/',
    file_format = 'pdf',
    version_label = 'Tailte LR Form 17 (2025)',
    file_path = NULL
WHERE short_code = 'LR_17_3';

UPDATE official_forms
SET fetch_tier = 'fetch',
    fetch_url = 'https://www.tailte.ie/en/registration/land-registry-forms/lr-form-3.docx',
    source_url = 'https://www.tailte.ie/en/registration/land-registry-forms/',
    file_format = 'docx',
    version_label = 'Tailte LR Form 3 (2025)',
    file_path = NULL
WHERE short_code = 'LR_FORM_3';

UPDATE official_forms
SET fetch_tier = 'fetch',
    fetch_url = 'https://www.tailte.ie/en/registration/land-registry-forms/lr-form-2.doc',
    source_url = 'https://www.tailte.ie/en/registration/land-registry-forms/',
    file_format = 'doc',
    version_label = 'Tailte LR Form 2 (2025)',
    file_path = NULL
WHERE short_code = 'LR_FORM_2';

-- The stamp duty return is filed online on ROS; there is no form to
-- download, so the built-in layout serves as a preparation pack.
UPDATE official_forms
SET fetch_tier = 'link',
    fetch_url = NULL,
    source_url = 'https://www.revenue.ie/en/property/stamp-duty/how-to-file-a-stamp-duty-return/index.aspx',
    version_label = 'ROS SD1 prep pack (file on ROS)'
WHERE short_code = 'SD1';
