#pragma once
// Which rows are a matter's, as this database holds them, and what a
// transaction that wrote some of them tells the rest of the program: the
// writer's connection marks the matter changed for every write to any of its
// rows (db/matter_marks.hpp). A matter's rows are its own row, those of
// every table with a `matter_id` column (its files, its tools' data, every
// tool table keyed by it) and those of the tables the tools link to them
// (services/published/matter_work.hpp). Firm-wide rows are no matter's, nor
// the completion spine's, which every reading of the dashboard rewrites.
#include <memory>
#include <vector>

#include "base/error.hpp"
#include "db/matter_marks.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb {

// The tables and the column of each that names the matter, read from the schema.
Result<std::vector<db::MatterKey>> matter_row_keys(db::Connection& c);

// Installs the marks on the writer's connection. A matter marked by a
// transaction that recorded no change of it (a version saved, an audit
// line, a document's row) is recorded as changed (record_change, "matter"),
// so the vault and the sync outbox hear of every write; the page hears of
// the outbox through `sink`.
Result<void> mark_matter_changes(db::Connection& c, std::shared_ptr<SyncEventSink> sink);

}  // namespace tb
