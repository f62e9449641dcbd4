-- Client account: the balances held per ledger stay inside the 64-bit range of cents.
--
-- A save takes any whole amount 64 bits hold, so two receipts can add past the range. The
-- held figure then went over to a real (SQLite's arithmetic does), and every reader of it
-- failed ("Invalid column type Real"), while SUM over the entries themselves failed with
-- "integer overflow". A figure past the range now stays at the end it passed, as the
-- ledger's own balance does: added here in SQL, so that a file edited by any SQLite
-- still keeps its figures, and read by the program through tb_sum_cents, which adds the
-- same way.

DROP TRIGGER IF EXISTS ca_ledger_balances_on_insert;
DROP TRIGGER IF EXISTS ca_ledger_balances_on_update;
DROP TRIGGER IF EXISTS ca_ledger_balances_on_delete;

-- A figure an older build let past the range is worked out afresh from its entries.
UPDATE ca_ledger_balances
SET balance_cents = (
    SELECT COALESCE(tb_sum_cents(CASE WHEN t.status = 'void' THEN 0 WHEN t.direction = 'debit' THEN -t.amount_cents ELSE t.amount_cents END), 0)
    FROM ca_transactions t
    WHERE t.deleted_at IS NULL AND t.source_type <> 'suggested'
      AND COALESCE(t.matter_id, '') = ca_ledger_balances.ledger_matter
      AND t.bank_account_id = ca_ledger_balances.bank_account_id
      AND t.status = ca_ledger_balances.status AND t.category = ca_ledger_balances.category)
WHERE typeof(balance_cents) <> 'integer';

CREATE TRIGGER IF NOT EXISTS ca_ledger_balances_on_insert AFTER INSERT ON ca_transactions
WHEN NEW.deleted_at IS NULL AND NEW.source_type <> 'suggested'
BEGIN
    INSERT INTO ca_ledger_balances (ledger_matter, bank_account_id, status, category, balance_cents, entry_count)
    VALUES (COALESCE(NEW.matter_id, ''), NEW.bank_account_id, NEW.status, NEW.category,
            CASE WHEN NEW.status = 'void' THEN 0 WHEN NEW.direction = 'debit' THEN -NEW.amount_cents ELSE NEW.amount_cents END, 1)
    ON CONFLICT (ledger_matter, bank_account_id, status, category)
    DO UPDATE SET balance_cents = CASE WHEN excluded.balance_cents > 0 AND balance_cents > 9223372036854775807 - excluded.balance_cents THEN 9223372036854775807
                                       WHEN excluded.balance_cents < 0 AND balance_cents < (-9223372036854775807 - 1) - excluded.balance_cents THEN (-9223372036854775807 - 1)
                                       ELSE balance_cents + excluded.balance_cents END,
                  entry_count = entry_count + 1;
END;

-- A change takes the entry out of the ledger it was in and puts it into the one it is in now
-- (often the same). Columns that do not move money leave the figures alone.
CREATE TRIGGER IF NOT EXISTS ca_ledger_balances_on_update
AFTER UPDATE OF matter_id, bank_account_id, status, category, direction, amount_cents, deleted_at, source_type
ON ca_transactions
BEGIN
    UPDATE ca_ledger_balances
    SET balance_cents = CASE WHEN (CASE WHEN OLD.status = 'void' THEN 0 WHEN OLD.direction = 'debit' THEN -OLD.amount_cents ELSE OLD.amount_cents END) < 0 AND balance_cents > 9223372036854775807 + (CASE WHEN OLD.status = 'void' THEN 0 WHEN OLD.direction = 'debit' THEN -OLD.amount_cents ELSE OLD.amount_cents END) THEN 9223372036854775807
                             WHEN (CASE WHEN OLD.status = 'void' THEN 0 WHEN OLD.direction = 'debit' THEN -OLD.amount_cents ELSE OLD.amount_cents END) > 0 AND balance_cents < (-9223372036854775807 - 1) + (CASE WHEN OLD.status = 'void' THEN 0 WHEN OLD.direction = 'debit' THEN -OLD.amount_cents ELSE OLD.amount_cents END) THEN (-9223372036854775807 - 1)
                             ELSE balance_cents - (CASE WHEN OLD.status = 'void' THEN 0 WHEN OLD.direction = 'debit' THEN -OLD.amount_cents ELSE OLD.amount_cents END) END,
        entry_count = entry_count - 1
    WHERE OLD.deleted_at IS NULL AND OLD.source_type <> 'suggested' AND ledger_matter = COALESCE(OLD.matter_id, '')
      AND bank_account_id = OLD.bank_account_id AND status = OLD.status AND category = OLD.category;
    INSERT INTO ca_ledger_balances (ledger_matter, bank_account_id, status, category, balance_cents, entry_count)
    SELECT COALESCE(NEW.matter_id, ''), NEW.bank_account_id, NEW.status, NEW.category,
           CASE WHEN NEW.status = 'void' THEN 0 WHEN NEW.direction = 'debit' THEN -NEW.amount_cents ELSE NEW.amount_cents END, 1
    WHERE NEW.deleted_at IS NULL AND NEW.source_type <> 'suggested'
    ON CONFLICT (ledger_matter, bank_account_id, status, category)
    DO UPDATE SET balance_cents = CASE WHEN excluded.balance_cents > 0 AND balance_cents > 9223372036854775807 - excluded.balance_cents THEN 9223372036854775807
                                       WHEN excluded.balance_cents < 0 AND balance_cents < (-9223372036854775807 - 1) - excluded.balance_cents THEN (-9223372036854775807 - 1)
                                       ELSE balance_cents + excluded.balance_cents END,
                  entry_count = entry_count + 1;
    DELETE FROM ca_ledger_balances
    WHERE entry_count = 0 AND ledger_matter = COALESCE(OLD.matter_id, '') AND bank_account_id = OLD.bank_account_id
      AND status = OLD.status AND category = OLD.category;
END;

-- Rows leave for good only with their bank account (or a test's clean-up).
CREATE TRIGGER IF NOT EXISTS ca_ledger_balances_on_delete AFTER DELETE ON ca_transactions
WHEN OLD.deleted_at IS NULL AND OLD.source_type <> 'suggested'
BEGIN
    UPDATE ca_ledger_balances
    SET balance_cents = CASE WHEN (CASE WHEN OLD.status = 'void' THEN 0 WHEN OLD.direction = 'debit' THEN -OLD.amount_cents ELSE OLD.amount_cents END) < 0 AND balance_cents > 9223372036854775807 + (CASE WHEN OLD.status = 'void' THEN 0 WHEN OLD.direction = 'debit' THEN -OLD.amount_cents ELSE OLD.amount_cents END) THEN 9223372036854775807
                             WHEN (CASE WHEN OLD.status = 'void' THEN 0 WHEN OLD.direction = 'debit' THEN -OLD.amount_cents ELSE OLD.amount_cents END) > 0 AND balance_cents < (-9223372036854775807 - 1) + (CASE WHEN OLD.status = 'void' THEN 0 WHEN OLD.direction = 'debit' THEN -OLD.amount_cents ELSE OLD.amount_cents END) THEN (-9223372036854775807 - 1)
                             ELSE balance_cents - (CASE WHEN OLD.status = 'void' THEN 0 WHEN OLD.direction = 'debit' THEN -OLD.amount_cents ELSE OLD.amount_cents END) END,
        entry_count = entry_count - 1
    WHERE ledger_matter = COALESCE(OLD.matter_id, '') AND bank_account_id = OLD.bank_account_id
      AND status = OLD.status AND category = OLD.category;
    DELETE FROM ca_ledger_balances
    WHERE entry_count = 0 AND ledger_matter = COALESCE(OLD.matter_id, '') AND bank_account_id = OLD.bank_account_id
      AND status = OLD.status AND category = OLD.category;
END;
