#pragma once
// Sample data per tool: when the demonstration pack fills a matter, each tool
// attached to it loads its own sample data through this dispatch. The
// dispatch knows the registered matter tools by id and nothing of their data;
// each tool registers its loader through its `ToolPlugin`.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::sample_data {

// Loads one tool's sample data into one matter. The caller holds the database
// lock; what the tool stored is not passed back.
using Loader = std::function<Result<void>(db::Connection&, const std::string& matter_id)>;

// A tool's sample whose slow part (a document laid out, an index settled) is
// done ahead with the writer free: `Preparer` works it out on a connection
// that only reads and answers the step that stores it, which runs in the
// pack's write, under the writer. The step stores nothing, and answers an
// error that says so, when what the sample was made from changed since.
using StoreSample = std::function<Result<void>(db::Connection&)>;
using Preparer = std::function<Result<StoreSample>(db::Connection& reader, const std::string& matter_id)>;

// The registered tools that can hold sample data (a sample order above 0),
// in the demonstration pack's order. Firm compliance is firm-wide and has none.
std::vector<std::string> sample_data_tool_ids();

// Installs (or replaces) the loader of one of those tools. Answers false, and
// installs nothing, for an id that is not one of them.
bool register_sample_data_loader(std::string_view tool_id, Loader loader);

// Whether the tool has registered its loader.
bool has_sample_data_loader(std::string_view tool_id);

// Installs (or replaces) the preparer of one of those tools, as for loaders.
bool register_sample_data_preparer(std::string_view tool_id, Preparer preparer);
bool has_sample_data_preparer(std::string_view tool_id);

// The tool's sample made ahead on `reader`: the step that stores it, or none
// when the tool has no preparer (its loader then runs in the write); the
// preparer's own error, unchanged, when it fails.
Result<std::optional<StoreSample>> prepare_tool_sample_data(db::Connection& reader, const std::string& matter_id,
                                                            const std::string& tool_id);

// Runs the tool's loader for the matter. Answers true when the loader ran and
// succeeded; false, doing nothing, when the id (compared exactly, case
// included) names none of those tools or the tool has no loader yet; the
// loader's own error, unchanged, when it fails.
Result<bool> load_tool_sample_data(db::Connection& c, const std::string& matter_id, const std::string& tool_id);

}  // namespace tb::sample_data
