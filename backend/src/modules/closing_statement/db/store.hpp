#pragma once
// The closing statement at rest: a matter's document in `cs_matter_data`
// (with its shared copy in `matter_tool_data` under "closing-statement"), the
// firm's settings row, the labelled versions and the export log. Callers hold
// the database lock and run each command's writes in one transaction; nothing
// here locks or records a change.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/closing_statement/records/detail.hpp"
#include "modules/closing_statement/records/settings.hpp"
#include "records/matter/matter.hpp"

namespace tb::closing {

// The matter's statement: the stored document (an earlier release's document
// carried over), or the new statement when it has none; in quick mode with
// every default outgoing present. "Not found: Matter not found: <id>" for a
// missing matter; "A saved record could not be read: ..." for a stored text
// that does not read.
Result<CsDetail> load_cs_detail(db::Connection& c, const std::string& matter_id);
// Stores the document's twelve members (refusing amounts that would not read
// back) and its shared copy, and answers it as loaded again.
Result<CsDetail> save_cs_detail(db::Connection& c, CsDetail d);

// The matter hub's facts filled into a statement already loaded; stored (and
// `d` becomes what was stored) only when a field changed. Answers how many.
Result<int> fill_cs_from_hub(db::Connection& c, const matter::Matter& m, CsDetail& d);
// What opening the statement does: its matter read, then `fill_cs_from_hub`.
Result<int> autofill_closing_statement_detail(db::Connection& c, const std::string& matter_id, CsDetail& d);

// Row 'default' of cs_settings, or the default settings (nothing written).
Result<CsSettings> get_cs_settings(db::Connection& c);
// Stores the settings stamped now and answers them as read back.
Result<CsSettings> save_cs_settings(db::Connection& c, const CsSettings& s);

Result<void> insert_cs_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                              const std::string& file_path, const std::optional<std::string>& manifest_json);

Result<CsVersion> insert_cs_version(db::Connection& c, const std::string& matter_id, const std::string& label,
                                    const std::string& snapshot_json);
// Newest first; an unknown matter has none.
Result<std::vector<CsVersion>> list_cs_versions(db::Connection& c, const std::string& matter_id);
// "Not found: Version not found" when no live version has the id.
Result<CsVersion> get_cs_version(db::Connection& c, const std::string& version_id);

}  // namespace tb::closing
