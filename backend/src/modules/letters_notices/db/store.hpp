#pragma once
// The letters tool's store: settings, the template library, the matter's
// letters meta, generated letters, the audit trail, the archive and the
// matter-type defaults. Every operation runs under the calling command's lock.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/letters_notices/records/records.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::letters {

// ---- settings --------------------------------------------------------------
LngSettings default_lng_settings();
Result<LngSettings> get_lng_settings(db::Connection& c);
Result<LngSettings> save_lng_settings(db::Connection& c, const LngSettings& s);

// ---- templates ---------------------------------------------------------------
const tool_templates::TemplateLibrary<LngTool>& lng_library();
// A fresh built-in record of the catalogue entry (none for other keys).
std::optional<LngTemplate> new_builtin_letter_template(std::string_view template_key, std::int32_t sort_order);
void apply_customisation_status(LngTemplate& t);
Result<LngTemplate> get_lng_template(db::Connection& c, const std::string& id);
// The listed templates: live, active, not the once-off slot, not standalone uploads.
Result<std::vector<LngTemplate>> list_lng_templates(db::Connection& c, const std::optional<std::string>& profile_id);
Result<std::string> once_off_slot_id(db::Connection& c);

// ---- matter meta -------------------------------------------------------------
Result<LngMatterDetail> load_lng_meta(db::Connection& c, const std::string& matter_id);
Result<LngMatterDetail> save_lng_detail(db::Connection& c, const LngMatterDetail& detail);
Result<void> stamp_last_generated(db::Connection& c, const std::string& matter_id, const std::string& when);

// ---- generated letters and audit ------------------------------------------------
Result<GeneratedLetter> read_lng_generated_letter(db::Connection& c, const std::string& id);
Result<std::vector<GeneratedLetter>> list_lng_generated(db::Connection& c, const std::string& matter_id);
Result<void> insert_lng_generated(db::Connection& c, const GeneratedLetter& g);
Result<void> write_lng_audit(db::Connection& c, const std::optional<std::string>& matter_id,
                             const std::optional<std::string>& letter_id, const std::optional<std::string>& template_id,
                             const std::string& action, const std::optional<std::string>& actor,
                             const std::optional<std::string>& details_json);
Result<std::vector<LngAuditEntry>> list_lng_audit_log(db::Connection& c, const std::string& matter_id);
// The viewer is the signed-in profile (checked by the command).
Result<std::vector<ArchiveHit>> search_lng_archive(db::Connection& c, const ArchiveFilter& filter,
                                                   const std::optional<std::string>& viewer_profile_id,
                                                   bool viewer_is_master);

// ---- matter-type defaults and suggestions ---------------------------------------
Result<MatterTypeDefault> set_lng_matter_type_default(db::Connection& c, const std::string& matter_type,
                                                      const std::string& category, const std::string& template_id);
Result<std::vector<MatterTypeDefault>> list_lng_matter_type_defaults(db::Connection& c);
Result<std::vector<LetterSuggestion>> suggest_lng_letters(db::Connection& c, const std::string& matter_id);

}  // namespace tb::letters
