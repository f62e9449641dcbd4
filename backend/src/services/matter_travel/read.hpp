#pragma once
// A matter's tools' work read as the documents that travel (a hand-off
// package's "tool-data/<tool id>.json", the sync folder's copy): each tool's
// summary and every row of its tables that is the matter's, with the
// firm-wide rows they point at and the names of the documents they name.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/matter_travel/schema.hpp"

namespace tb::travel {

// The tool's work on the matter as document text; none when the tool keeps
// nothing for it (no rows and no summary) or does not publish its work.
Result<std::optional<std::string>> read_matter_work(db::Connection& c, std::string_view tool_id,
                                                    const std::string& matter_id);
// The same, the tables' layout read through `layout` (which a reader may
// have filled beforehand, so that a write that follows need not read it).
Result<std::optional<std::string>> read_matter_work(db::Connection& c, std::string_view tool_id,
                                                    const std::string& matter_id, WorkLayout& layout);

// How the rows go into the document: as stored, or, for a table whose tool
// reads it otherwise (published::RowRead), as the tool's read gives them.
// A matter's package and the sync folder's copy go as read, so that a
// document the sending page shows and saves (one id listed twice, read under
// two) is taken where it arrives; a sync run weighs copies by their matter's
// stamps alone, so the read form is no change to it. A read of what is here
// to be replaced or recorded goes as stored.
enum class RowsAs { stored, read };

// The works of every publishing tool that keeps something for the matter, by tool id.
Result<std::map<std::string, std::string>> read_all_matter_work(db::Connection& c, const std::string& matter_id,
                                                                RowsAs rows_as = RowsAs::stored);

// The same for many matters at once, by matter id (a matter none of whose
// tools keeps anything is absent): one statement a table for all of them.
Result<std::map<std::string, std::map<std::string, std::string>>> read_all_matter_work_of(
    db::Connection& c, const std::vector<std::string>& matter_ids, WorkLayout& layout,
    RowsAs rows_as = RowsAs::stored);

// Whether a tool record's text is a whole-work document rather than the bare
// summary an older package carries.
bool is_matter_work_document(std::string_view text);

// A matter's copy leaves out a tool that keeps nothing for the matter, so it
// also lists every tool whose work the sending installation publishes: one
// listed but absent keeps nothing there, which a tool the sender does not
// have (not listed) never says. Of the `listed` tools, those that publish
// their work here too and are not among `sent`.
std::vector<std::string> tools_sent_empty(const std::vector<std::string>& listed, const std::set<std::string>& sent);

// The document of a tool that keeps nothing for the matter, as the change
// that clears its rows (WorkToRestore::nothing) is recorded.
std::string empty_matter_work(std::string_view tool_id, const std::string& matter_id);

}  // namespace tb::travel
