-- Whether the user has answered a funds check. Until then the check shows
-- the engine's suggestion; once answered, the user's tick stands, a "not
-- met" included.
ALTER TABLE completion_funds_checks ADD COLUMN user_set INTEGER NOT NULL DEFAULT 0;
