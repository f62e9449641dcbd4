#pragma once
// The eighteen closing statement commands and the steps they share. Every
// command that reads or writes the database holds the lock for its whole
// work, and every command that writes runs in one transaction.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "modules/closing_statement/records/answers.hpp"
#include "modules/closing_statement/records/settings.hpp"

namespace tb::closing {

Result<CsDetail> cs_get_detail(AppState& state, std::string matter_id);
Result<CsDetail> cs_save_detail(AppState& state, CsDetail detail);
Result<CsDetail> cs_load_sample_data(AppState& state, std::string matter_id);
Result<std::vector<MatterContextImport>> cs_get_matter_context(AppState& state, std::string matter_id);
Result<CsDetail> cs_apply_context(AppState& state, std::string matter_id, MatterContextImport import);
Result<CsCalculationResult> cs_calculate_command(AppState& state, CsDetail detail);
Result<WhatIfResult> cs_what_if_command(AppState& state, CsDetail detail, std::vector<WhatIfScenario> scenarios);
Result<ChecklistEvaluation> cs_evaluate_checklist(AppState& state, std::string matter_id);
Result<std::vector<CsWarning>> cs_list_warnings(AppState& state, std::string matter_id);
Result<CsPreview> cs_get_preview_html(AppState& state, std::string matter_id);
Result<CsExportResult> cs_export_document(AppState& state, std::string matter_id, std::string export_type);
Result<CsExportResult> cs_export_zip(AppState& state, std::string matter_id);
Result<std::vector<CsVersion>> cs_list_versions(AppState& state, std::string matter_id);
Result<CsVersion> cs_save_version(AppState& state, std::string matter_id, std::string label);
Result<CsDetail> cs_restore_version(AppState& state, std::string version_id);
Result<CsSettings> cs_get_settings(AppState& state);
Result<CsSettings> cs_save_settings(AppState& state, CsSettings settings);

// Default outgoings ensured, calculated, stamped now.
CsDetail refresh_cs_detail(CsDetail d, std::chrono::sys_days today);
// Stores the statement, touches its matter and announces the change of the
// matter's tool data; answers the statement as stored.
Result<CsDetail> store_statement(db::Connection& c, AppState& state, const CsDetail& d);
Result<CsDetail> store_statement(db::Connection& c, SyncEventSink& sink, const CsDetail& d);
// The side's sample figures loaded into a statement that has no price yet
// (one with a price is left as it is); the caller owns the transaction.
Result<CsDetail> load_cs_sample_data(db::Connection& c, const std::string& matter_id, SyncEventSink& sink);

}  // namespace tb::closing
