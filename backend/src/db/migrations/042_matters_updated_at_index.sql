-- The matter register is shown newest change first. This index holds the live
-- matters in that order, so a listing reads them in order instead of sorting
-- every matter first (the row id breaks ties, as the listing does).
CREATE INDEX IF NOT EXISTS idx_matters_live_updated_at ON matters(updated_at) WHERE deleted_at IS NULL;
