#pragma once
// The title defects resolver's tables: the defect register's (settings,
// checklist items, defects with their events, resolutions and the common
// library, the matter meta row and detail, versions, scenarios) over the
// "tdr_" tables, the audit log and the generated documents archive. Every
// function takes the connection of a command that holds the lock and runs
// inside that command's transaction.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/title_defects_resolver/records/records.hpp"
#include "modules/title_defects_resolver/records/templates.hpp"
#include "services/defect_register/register.hpp"
#include "services/tool_templates/generated_store.hpp"

namespace tb::title {

// The tool's parts of the register (db/detail.cpp).
struct TdrBinding;
using TdrRegister = defect_register::Register<TdrTool, TdrBinding>;

// The names the documents read the register by.
inline Result<TdrSettings> get_tdr_settings(db::Connection& c) { return TdrRegister::get_settings(c); }
inline Result<TdrMatterDetail> load_tdr_detail(db::Connection& c, const std::string& matter_id) {
    return TdrRegister::load_detail(c, matter_id);
}
inline Result<TdrMatterDetail> look_tdr_detail(db::Connection& c, const std::string& matter_id) {
    return TdrRegister::look_detail(c, matter_id);
}
inline Result<TdrMatterDetail> tdr_detail_as_it_stands(db::Connection& c, const std::string& matter_id) {
    return TdrRegister::detail_as_it_stands(c, matter_id);
}

// ---- audit log
// Newest first, 500 at most; without a matter, every matter's the viewer may
// see (the archive's restriction to each matter's own profile holds for it).
Result<std::vector<TdrAuditEntry>> list_tdr_audit_log(db::Connection& c, const std::optional<std::string>& matter_id,
                                                      const std::optional<std::string>& viewer_profile_id,
                                                      bool viewer_is_master);

// ---- resolutions
// The matter of a live resolution ("Not found: Resolution not found" otherwise).
Result<std::string> resolution_matter(db::Connection& c, const std::string& resolution_id);

// ---- generated documents archive
// Read through the shared generated-document store over
// "tdr_generated_documents" (db/documents_store.cpp): the matter's newest
// live documents, twenty at the most, newest first.
Result<std::vector<GeneratedDocument>> list_tdr_generated(db::Connection& c, const std::string& matter_id);

}  // namespace tb::title
