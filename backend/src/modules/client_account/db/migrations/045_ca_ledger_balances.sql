-- Client account: the booked balance of every ledger held as it stands, so the firm ledger
-- shows its newest page without adding up every entry first.
--
-- One row per ledger (the matter, '' for unallocated money), bank account, status and
-- category: the signed sum of its live, booked entries (credits in, debits out, void rows
-- nothing) and how many there are. The triggers below keep it in step inside the very
-- statement that changes an entry, whichever code path writes it (by hand, matching,
-- the hub's suggestions, a package brought in, a matter or account removed), so the
-- figure can never drift from the entries it sums.

CREATE TABLE IF NOT EXISTS ca_ledger_balances (
    ledger_matter TEXT NOT NULL,
    bank_account_id TEXT NOT NULL,
    status TEXT NOT NULL,
    category TEXT NOT NULL,
    balance_cents INTEGER NOT NULL DEFAULT 0,
    entry_count INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (ledger_matter, bank_account_id, status, category)
) WITHOUT ROWID;

-- Databases that already hold entries get their figures once, here.
INSERT INTO ca_ledger_balances (ledger_matter, bank_account_id, status, category, balance_cents, entry_count)
SELECT COALESCE(matter_id, ''), bank_account_id, status, category,
       SUM(CASE WHEN status = 'void' THEN 0 WHEN direction = 'debit' THEN -amount_cents ELSE amount_cents END),
       COUNT(*)
FROM ca_transactions
WHERE deleted_at IS NULL AND source_type <> 'suggested'
GROUP BY COALESCE(matter_id, ''), bank_account_id, status, category;

CREATE TRIGGER IF NOT EXISTS ca_ledger_balances_on_insert AFTER INSERT ON ca_transactions
WHEN NEW.deleted_at IS NULL AND NEW.source_type <> 'suggested'
BEGIN
    INSERT INTO ca_ledger_balances (ledger_matter, bank_account_id, status, category, balance_cents, entry_count)
    VALUES (COALESCE(NEW.matter_id, ''), NEW.bank_account_id, NEW.status, NEW.category,
            CASE WHEN NEW.status = 'void' THEN 0 WHEN NEW.direction = 'debit' THEN -NEW.amount_cents
                 ELSE NEW.amount_cents END, 1)
    ON CONFLICT (ledger_matter, bank_account_id, status, category)
    DO UPDATE SET balance_cents = balance_cents + excluded.balance_cents, entry_count = entry_count + 1;
END;

-- A change takes the entry out of the ledger it was in and puts it into the one it is in now
-- (often the same). Columns that do not move money leave the figures alone.
CREATE TRIGGER IF NOT EXISTS ca_ledger_balances_on_update
AFTER UPDATE OF matter_id, bank_account_id, status, category, direction, amount_cents, deleted_at, source_type
ON ca_transactions
BEGIN
    UPDATE ca_ledger_balances
    SET balance_cents = balance_cents - CASE WHEN OLD.status = 'void' THEN 0 WHEN OLD.direction = 'debit'
                                             THEN -OLD.amount_cents ELSE OLD.amount_cents END,
        entry_count = entry_count - 1
    WHERE OLD.deleted_at IS NULL AND OLD.source_type <> 'suggested' AND ledger_matter = COALESCE(OLD.matter_id, '')
      AND bank_account_id = OLD.bank_account_id AND status = OLD.status AND category = OLD.category;
    INSERT INTO ca_ledger_balances (ledger_matter, bank_account_id, status, category, balance_cents, entry_count)
    SELECT COALESCE(NEW.matter_id, ''), NEW.bank_account_id, NEW.status, NEW.category,
           CASE WHEN NEW.status = 'void' THEN 0 WHEN NEW.direction = 'debit' THEN -NEW.amount_cents
                ELSE NEW.amount_cents END, 1
    WHERE NEW.deleted_at IS NULL AND NEW.source_type <> 'suggested'
    ON CONFLICT (ledger_matter, bank_account_id, status, category)
    DO UPDATE SET balance_cents = balance_cents + excluded.balance_cents, entry_count = entry_count + 1;
    DELETE FROM ca_ledger_balances
    WHERE entry_count = 0 AND ledger_matter = COALESCE(OLD.matter_id, '') AND bank_account_id = OLD.bank_account_id
      AND status = OLD.status AND category = OLD.category;
END;

-- Rows leave for good only with their bank account (or a test's clean-up).
CREATE TRIGGER IF NOT EXISTS ca_ledger_balances_on_delete AFTER DELETE ON ca_transactions
WHEN OLD.deleted_at IS NULL AND OLD.source_type <> 'suggested'
BEGIN
    UPDATE ca_ledger_balances
    SET balance_cents = balance_cents - CASE WHEN OLD.status = 'void' THEN 0 WHEN OLD.direction = 'debit'
                                             THEN -OLD.amount_cents ELSE OLD.amount_cents END,
        entry_count = entry_count - 1
    WHERE ledger_matter = COALESCE(OLD.matter_id, '') AND bank_account_id = OLD.bank_account_id
      AND status = OLD.status AND category = OLD.category;
    DELETE FROM ca_ledger_balances
    WHERE entry_count = 0 AND ledger_matter = COALESCE(OLD.matter_id, '') AND bank_account_id = OLD.bank_account_id
      AND status = OLD.status AND category = OLD.category;
END;

-- The firm ledger's order, newest first, over the booked rows it lists.
CREATE INDEX IF NOT EXISTS idx_ca_transactions_ledger_order
ON ca_transactions (transaction_date, sort_order, created_at, id)
WHERE deleted_at IS NULL AND source_type <> 'suggested';
