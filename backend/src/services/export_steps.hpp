#pragma once
// A tool's export in three steps, so that no save waits while its documents
// are made:
//   1. `read(c)` in a short write transaction: what the export is made from
//      (a tool's record may be set up on a first look, so a reader would not
//      always do);
//   2. `make(source)` with the writer free: the PDFs, Word files, workbooks
//      and the package's ZIP, made and written to disk;
//   3. `record(c, source, made)` in a second short write: the export's log
//      row and its filing among the matter's documents.
// The export shows the matter as it was read in the first step. An export
// whose `make` or `record` finds that what it was made from changed
// meanwhile answers `tool_templates::changed_while_made()`, having stored
// nothing; it is then made again from a fresh first step (twice at the most,
// then the change is answered).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "services/tool_templates/made_from.hpp"

namespace tb {

// What the second step wrote, with what the export's log row notes.
struct WrittenExport {
    std::filesystem::path path;
    std::string kind;                // the export type, "zip" for a package
    std::string file_name;           // as it is filed among the matter's documents
    std::string manifest;
    std::vector<std::string> files;  // the answer's entry names
};

// Files a written export among the matter's documents, as the matter's
// owner's, and tells the document listeners (time billing leaves its
// automatic entry); neither can fail the export. `area` names the tool in
// the line a failed filing leaves on standard error.
void file_written_export(db::Connection& c, AppState& state, const std::string& matter_id, std::string_view tool_id,
                         std::string_view area, const WrittenExport& written);

// Where an export's files are made and its rows not yet stored (tests hold it there).
inline constexpr const char* kExportMadeHold = "exports.made";

template <class Read, class Make, class Record>
auto export_in_steps(AppState& state, Read&& read, Make&& make, Record&& record)
    -> decltype(record(std::declval<db::Connection&>(), read(std::declval<db::Connection&>()).value(),
                       make(read(std::declval<db::Connection&>()).value()).value())) {
    using Source = std::decay_t<decltype(read(std::declval<db::Connection&>()).value())>;
    const LongWork long_work;
    for (int attempt = 0;; ++attempt) {
        std::optional<Source> source;
        {
            TB_TRY(auto db, state.lock_db());
            TB_TRY(auto read_now, db::in_transaction(db.conn(), [&](db::Connection& c) { return read(c); }));
            source.emplace(std::move(read_now));
        }
        auto made = make(*source);
        if (!made.ok()) {
            if (attempt < 2 && tool_templates::is_changed_while_made(made.error())) continue;
            return std::move(made).error();
        }
        hold_points::reach(kExportMadeHold);
        // Taken after what was made, so that the writer is let go before
        // anything an export that is not stored removes.
        TB_TRY(auto db, state.lock_db());
        auto recorded =
            db::in_transaction(db.conn(), [&](db::Connection& c) { return record(c, *source, made.value()); });
        if (recorded.ok() || attempt >= 2 || !tool_templates::is_changed_while_made(recorded.error())) return recorded;
    }
}

}  // namespace tb
