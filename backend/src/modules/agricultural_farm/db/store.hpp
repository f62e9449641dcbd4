#pragma once
// The farm tool's tables: the defect register's (settings, the matter meta
// row with its data document, the checklist, defects with their events,
// resolutions and the library, scenarios and versions) over the "aft_"
// tables, and the entitlements kept in the meta row's data document. Every
// function takes the connection of a command that holds the lock and runs
// inside that command's transaction.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/agricultural_farm/records/records.hpp"
#include "services/defect_register/register.hpp"

namespace tb::farm {

// The farm's parts of the register (db/detail.cpp).
struct AftBinding;
using AftRegister = defect_register::Register<AftTool, AftBinding>;

// The built-in documents worth producing next for the matter's live defects,
// highest priority first (the first live, active template of each key).
// Never fails: templates that cannot be listed suggest nothing.
std::vector<DocumentSuggestion> aft_document_suggestions(db::Connection& c, const std::vector<FarmTrans>& defects);

// ---- entitlements (kept in the meta row's data document)
// The data document as the tool stores it: members in byte order of their
// keys, the entitlements (when they read) as their record writes them.
std::string aft_data_text(const nlohmann::json& doc);
Result<EntitlementsInfo> load_aft_entitlements(db::Connection& c, const std::string& matter_id);
// The save answers the matter's detail as it now stands.
Result<AftMatterDetail> save_aft_entitlements(db::Connection& c, const std::string& matter_id,
                                              const EntitlementsInfo& e);

// The names the documents and the plugin read the register by.
inline Result<AftSettings> get_aft_settings(db::Connection& c) { return AftRegister::get_settings(c); }
inline Result<AftMatterDetail> load_aft_detail(db::Connection& c, const std::string& matter_id) {
    return AftRegister::load_detail(c, matter_id);
}
inline Result<AftMatterDetail> look_aft_detail(db::Connection& c, const std::string& matter_id) {
    return AftRegister::look_detail(c, matter_id);
}
inline Result<AftMatterDetail> aft_detail_as_it_stands(db::Connection& c, const std::string& matter_id) {
    return AftRegister::detail_as_it_stands(c, matter_id);
}

}  // namespace tb::farm
