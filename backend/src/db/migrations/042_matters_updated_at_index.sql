-- The matter register is shown newest change first. This index holds the live
-- matters (deleted_at IS NULL) in updated_at order, the row id breaking ties
-- as the listing does, so a listing walks it backwards instead of sorting
-- every matter first.
CREATE INDEX IF NOT EXISTS idx_matters_deleted_at_updated_at ON matters(deleted_at, updated_at);
