-- Name the two live-fetched land registry forms after what the publisher
-- actually serves under those numbers.

UPDATE official_forms
SET display_name = 'LR Form 2 — First registration of leaseholds',
    version_label = 'Tailte LR Form 2 (2025)',
    updated_at = datetime('now')
WHERE short_code = 'LR_FORM_2';

UPDATE official_forms
SET display_name = 'LR Form 3 — First registration (solicitor certification)',
    version_label = 'Tailte LR Form 3 (2025)',
    updated_at = datetime('now')
WHERE short_code = 'LR_FORM_3';
