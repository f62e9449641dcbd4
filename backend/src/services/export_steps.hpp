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
// meanwhile answers `long_work::changed_while_made()`, having stored
// nothing; it is then made again from a fresh first step (twice at the most,
// then the change is answered): services/long_work/writer_free.hpp.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "services/long_work/writer_free.hpp"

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
// owner's; a failed filing cannot fail the export. An export is no new
// work: it tells no document listener, so time billing logs nothing for it.
// `area` names the tool in the line a failed filing leaves on standard error.
void file_written_export(db::Connection& c, AppState& state, const std::string& matter_id, std::string_view tool_id,
                         std::string_view area, const WrittenExport& written);

// Where an export's files are made and its rows not yet stored (tests hold it there).
inline constexpr const char* kExportMadeHold = "exports.made";

template <class Read, class Make, class Record>
auto export_in_steps(AppState& state, Read&& read, Make&& make, Record&& record) {
    using namespace long_work;
    return made_with_writer_free(state, WriterFree{ReadFirst::in_short_write, kExportMadeHold},
                                 std::forward<Read>(read), std::forward<Make>(make), std::forward<Record>(record));
}

}  // namespace tb
