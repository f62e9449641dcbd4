-- The HAP landlord notification is one of the tenancy board's forms, like the
-- other four tenancy rows: its publisher is the Residential Tenancies Board,
-- not the HAP scheme's own site. Only the address first shipped is replaced.

UPDATE official_forms
SET source_url = 'https://www.rtb.ie/',
    updated_at = datetime('now')
WHERE short_code = 'RTB_HAP' AND source_url = 'https://hap.ie/';
