#pragma once
// The will drafter's settings row, its template library (the nine built-in
// texts, the once-off slot and the firm's Word files in
// "templates/will-drafter/") and its generated documents with their archive,
// audit log and batches: the shared machinery under the "wd" prefix. Every
// operation runs on the connection of a command that holds the lock.
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/will_drafter/records/records.hpp"
#include "services/tool_templates/generated_store.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::wills {

inline constexpr std::string_view kCustomBlankKey = "custom_blank";

// ---- settings ---------------------------------------------------------------
Result<WdSettings> load_will_settings(db::Connection& c);
// Writes every field (the record's own time is replaced by now); answers the row read back.
Result<WdSettings> save_will_settings(db::Connection& c, const WdSettings& s);

// ---- templates ----------------------------------------------------------------
const tool_templates::TemplateLibrary<WdTool>& wd_library();
// A fresh system record of the built-in text of that key (none for other keys).
std::optional<WdTemplate> wd_template_from_builtin(std::string_view template_key, std::int32_t sort_order);
// The record's `is_customised` and `customisation_status`, as every read reports them.
void derive_wd_customisation(WdTemplate& t);

// ---- generated documents ------------------------------------------------------------
using WdDocumentStore = tool_templates::GeneratedStore<WdTool, WdArchiveEntry, WdAuditEntry>;
const WdDocumentStore& wd_documents();

}  // namespace tb::wills
