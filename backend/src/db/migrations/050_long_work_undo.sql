-- Long work written in many short transactions that must stand whole or not
-- at all (a large package imported in pieces): each run is noted here with
-- its first piece, every row a piece changes is kept as it was before (or
-- noted as added), and the run stands only once `stood_at` is set in its
-- last transaction. A run that never stood is taken back from these rows,
-- by the process that made it or, after a crash, by a later start; a run
-- that stood only has its rows removed. `id` names the process that made it
-- ("pid-<pid>-<uuid>"), so a start leaves the runs of a live process alone.
CREATE TABLE IF NOT EXISTS long_work_runs (
    id TEXT PRIMARY KEY NOT NULL,
    subject TEXT NOT NULL,
    started_at TEXT NOT NULL,
    stood_at TEXT
);

-- One changed row of a run: the table, the row's rowid, and the row as it
-- was (a JSON object of its columns, a real number as the exact text of
-- SQLite's quote() in a list of one); or rows the run added, none of them
-- kept, from `row_id` to `row_last` (the rowids one write gave them).
CREATE TABLE IF NOT EXISTS long_work_undo (
    seq INTEGER PRIMARY KEY,
    run_id TEXT NOT NULL,
    table_name TEXT NOT NULL,
    row_id INTEGER NOT NULL,
    row_last INTEGER NOT NULL,
    before_json TEXT
);
CREATE INDEX IF NOT EXISTS idx_long_work_undo_run ON long_work_undo (run_id, table_name, row_id);
