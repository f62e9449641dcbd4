#pragma once
// The declarations tool's tables: settings, the template library (over the
// shared one), matter-type defaults, the matter meta row and detail,
// generated declarations, execution records and the audit log. Every
// operation takes the connection of a command that holds the lock; the
// command decides the transaction.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/statutory_declarations/records/records.hpp"
#include "services/tool_templates/generated_store.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::declarations {

// ---- settings ----
Result<SdaSettings> get_sda_settings(db::Connection& c);
// The settings a new database starts with: quick mode, both switches on, no
// export folder of the tool's own, the tool's disclaimer, the standard jurat,
// the firm's letterhead and no permissions.
SdaSettings default_sda_settings();
// Stores the settings as given (the time is the save's); answers them read back.
Result<SdaSettings> write_sda_settings(db::Connection& c, const SdaSettings& s);

// ---- template library ----
const tool_templates::TemplateLibrary<SdaTool>& sda_library();
Result<SdaTemplate> load_sda_template(db::Connection& c, const std::string& id);
// Live, active templates by sort order then title, without the once-off
// slot and without uploads that no template owns.
Result<std::vector<SdaTemplate>> list_sda_templates(db::Connection& c, const std::optional<std::string>& profile_id);
Result<SdaTemplate> upsert_sda_template(db::Connection& c, SdaTemplate t);
Result<void> delete_sda_template(db::Connection& c, const std::string& id);
Result<bool> toggle_sda_favourite(db::Connection& c, const std::string& profile_id, const std::string& template_id);
Result<std::vector<DetectedPlaceholder>> detect_sda_template_placeholders(db::Connection& c,
                                                                          const std::filesystem::path& data_dir,
                                                                          const std::string& id);
Result<SdaTemplate> save_sda_placeholder_map(db::Connection& c, const std::string& id, PlaceholderMap map);
Result<SdaTemplate> update_sda_template_body(db::Connection& c, const std::filesystem::path& data_dir,
                                             const std::string& id, const std::string& body);
Result<TemplateUploadResult> upload_sda_docx_template(db::Connection& c, const std::filesystem::path& data_dir,
                                                      const tool_templates::WordUpload& file, const std::string& title,
                                                      DeclarationCategory category);
Result<TemplateUploadResult> replace_sda_template_docx(db::Connection& c, const std::filesystem::path& data_dir,
                                                       const std::string& id, const tool_templates::WordUpload& file);
Result<SdaTemplate> restore_sda_template_default(db::Connection& c, const std::filesystem::path& data_dir,
                                                 const std::string& id);
Result<SdaTemplateVersion> insert_sda_template_version(db::Connection& c, const std::string& id,
                                                       const std::string& label);
Result<std::vector<SdaTemplateVersion>> list_sda_template_versions(db::Connection& c, const std::string& id);

// ---- matter-type defaults ----
// Checks the template, then replaces the pair's default; run it in one
// transaction so a refused insert keeps the old default.
Result<SdaMatterTypeDefault> set_sda_matter_type_default(db::Connection& c, const std::string& matter_type,
                                                         DeclarationCategory category, const std::string& template_id);
Result<std::vector<SdaMatterTypeDefault>> list_sda_matter_type_defaults(db::Connection& c);

// ---- suggestions ----
// Never fails: what cannot be read gives fewer suggestions.
std::vector<DeclarationSuggestion> suggest_declaration_templates(db::Connection& c, const std::string& matter_id);

// ---- generated declarations, the archive and the audit log ----
// The shared generated-document store over "sda_generated_declarations" and
// "sda_audit_log".
using SdaDocumentStore = tool_templates::GeneratedStore<SdaTool, ArchiveEntry, AuditEntry>;
const SdaDocumentStore& sda_documents();
// One live generated declaration ("Not found" for one deleted or never made).
inline Result<GeneratedDeclaration> get_sda_generated(db::Connection& c, const std::string& id) {
    return sda_documents().get(c, id);
}
// The matter's live declarations, newest first, at most 50.
inline Result<std::vector<GeneratedDeclaration>> list_sda_generated(db::Connection& c, const std::string& matter_id) {
    return sda_documents().list(c, matter_id);
}

// ---- execution records ----
Result<std::optional<ExecutionRecord>> get_execution_by_declaration(db::Connection& c,
                                                                   const std::string& declaration_id);
// The declaration's record, first created pending from the render context
// (declarant, address, occupation, place) when it has none.
Result<ExecutionRecord> ensure_pending_execution(db::Connection& c, const std::string& declaration_id,
                                                 const std::map<std::string, std::string>& context);
Result<ExecutionRecord> save_sda_execution(db::Connection& c, const ExecutionRecord& record);

// ---- audit log ----
using AuditInput = tool_templates::AuditLine;
Result<void> insert_sda_audit_entry(db::Connection& c, const AuditInput& entry);
// The matter's lines, newest first, at most 200 (an execution's line names no matter).
inline Result<std::vector<AuditEntry>> list_sda_audit_log(db::Connection& c, const std::string& matter_id) {
    return sda_documents().list_audit(c, matter_id);
}

// ---- matter detail ----
// Creates the matter's meta row when missing, then composes the detail.
Result<SdaMatterDetail> load_sda_detail(db::Connection& c, const std::string& matter_id);
// The detail of a matter that must exist, its meta row made: the tool keeps
// no sample records of its own, so a demonstration matter gets only the row.
Result<SdaMatterDetail> load_sda_sample_data(db::Connection& c, const std::string& matter_id);
// Stores mode and notes (creating the meta row when missing) and the short
// per-matter tool record; answers the detail read back. Returns the stored
// tool record's text through `tool_record` for the caller to announce.
Result<SdaMatterDetail> save_sda_detail(db::Connection& c, const SdaMatterDetail& d, std::string& tool_record);

}  // namespace tb::declarations
