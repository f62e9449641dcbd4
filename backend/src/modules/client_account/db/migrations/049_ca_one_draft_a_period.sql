-- Client account: one draft reconciliation per bank account and period, and the outstanding
-- list of a long reconciliation kept in pieces.
--
-- Starting a period again, or working it out again after a match, brings the period's draft up
-- to date instead of adding another beside it. Earlier releases added a draft each time. Of
-- those repeats the newest draft of each period stands, unless a reconciliation of the period
-- was marked complete after that draft was last worked out; every other draft of the period is
-- archived (deleted_at), as a repeat of figures worked out again since. Completed
-- reconciliations are left exactly as they are.
UPDATE ca_reconciliations
SET deleted_at = strftime('%Y-%m-%dT%H:%M:%S+00:00', 'now')
WHERE deleted_at IS NULL AND status = 'draft' AND completed_at IS NULL AND (
    EXISTS (SELECT 1 FROM ca_reconciliations n
            WHERE n.deleted_at IS NULL AND n.status = 'draft' AND n.completed_at IS NULL
              AND n.bank_account_id = ca_reconciliations.bank_account_id
              AND n.period_start = ca_reconciliations.period_start
              AND n.period_end = ca_reconciliations.period_end
              AND (n.updated_at > ca_reconciliations.updated_at
                   OR (n.updated_at = ca_reconciliations.updated_at AND n.rowid > ca_reconciliations.rowid)))
    OR EXISTS (SELECT 1 FROM ca_reconciliations d
               WHERE d.deleted_at IS NULL AND d.completed_at IS NOT NULL
                 AND d.bank_account_id = ca_reconciliations.bank_account_id
                 AND d.period_start = ca_reconciliations.period_start
                 AND d.period_end = ca_reconciliations.period_end
                 AND d.completed_at >= ca_reconciliations.updated_at));

CREATE UNIQUE INDEX IF NOT EXISTS idx_ca_reconciliations_one_draft
    ON ca_reconciliations (bank_account_id, period_start, period_end)
    WHERE status = 'draft' AND deleted_at IS NULL;

-- A long outstanding list (a ledger of thousands of entries not yet on a statement) is written
-- in pieces, each in a short write of its own, before the reconciliation's row names them: no
-- save waits for the whole list. The row's outstanding_pieces_id names its pieces, read in
-- order; a row without it holds its list in outstanding_items_json, as every row did before.
-- Pieces no row names (a run stopped before its row was stored, or the pieces a newer working
-- replaced) are removed by later runs.
ALTER TABLE ca_reconciliations ADD COLUMN outstanding_pieces_id TEXT;

-- The list's text comes last, so that finding pieces by when they were written never reads it.
CREATE TABLE IF NOT EXISTS ca_reconciliation_outstanding (
    pieces_id TEXT NOT NULL,
    piece INTEGER NOT NULL,
    written_at TEXT NOT NULL,
    items_json TEXT NOT NULL,
    PRIMARY KEY (pieces_id, piece)
);
