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
#include "modules/letters_notices/engine/catalogue.hpp"
#include "modules/letters_notices/records/records.hpp"
#include "services/tool_templates/generated_store.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::letters {

// ---- settings --------------------------------------------------------------
LngSettings default_lng_settings();
Result<LngSettings> get_lng_settings(db::Connection& c);
Result<LngSettings> save_lng_settings(db::Connection& c, const LngSettings& s);

// ---- templates ---------------------------------------------------------------
const tool_templates::TemplateLibrary<LngTool>& lng_library();
// A fresh built-in record of a catalogue entry at the given list position,
// made now; restoring a letter takes its text from here.
LngTemplate new_builtin_letter_template(const BuiltinLetterTemplate& entry, std::int32_t sort_order);
void apply_customisation_status(LngTemplate& t);
Result<LngTemplate> get_lng_template(db::Connection& c, const std::string& id);
// The listed templates: live, active, not the once-off slot, not standalone uploads.
Result<std::vector<LngTemplate>> list_lng_templates(db::Connection& c, const std::optional<std::string>& profile_id);
// Creates the template (an empty id takes a new one) or rewrites a live one,
// keeping what the store owns (its birth, use count, parent, built-in mark and
// Word file), and answers it as read back.
Result<LngTemplate> upsert_lng_template(db::Connection& c, LngTemplate t);
Result<std::string> once_off_slot_id(db::Connection& c);

// ---- template bodies, Word files, placeholders and versions -------------------
// Each first reads the live template ("Not found: Template not found" when
// there is none). The once-off slot has no text or Word file to change, and a
// template with a firm Word file has no text to edit: both refused in words,
// nothing changed. A body edit or a replacement first snapshots the template
// as it was, once ("tollbrae_default"), then drops the earlier map for one
// built from what it finds, and raises the version.
Result<LngTemplate> update_lng_template_body(db::Connection& c, const std::filesystem::path& data_dir,
                                             const std::string& id, const std::string& body);
// The placeholders of the Word file while it can be read, else of the text;
// nothing is stored.
Result<std::vector<templates::DetectedPlaceholder>> detect_lng_placeholders(db::Connection& c,
                                                                            const std::filesystem::path& data_dir,
                                                                            const std::string& id);
// The map replaced whole; the version stays and no snapshot is taken.
Result<LngTemplate> save_lng_placeholder_map(db::Connection& c, const std::string& id, templates::PlaceholderMap map);
// `file` is the decoded upload (`lng_library().read_upload`, made before the
// writer is taken): a new standalone template, unlisted, of that category.
Result<TemplateUploadResult> upload_lng_docx_template(db::Connection& c, const std::filesystem::path& data_dir,
                                                      const tool_templates::WordUpload& file, const std::string& title,
                                                      LetterCategory category);
// The template's text given way to the firm's Word file, stored under the
// template's id.
Result<TemplateUploadResult> replace_lng_template_docx(db::Connection& c, const std::filesystem::path& data_dir,
                                                       const std::string& id, const tool_templates::WordUpload& file);
Result<TemplateVersion> save_lng_template_version(db::Connection& c, const std::string& id, const std::string& label);
// Newest first; an id with none (or no template) has none.
Result<std::vector<TemplateVersion>> list_lng_template_versions(db::Connection& c, const std::string& id);

// ---- matter meta -------------------------------------------------------------
Result<LngMatterDetail> load_lng_meta(db::Connection& c, const std::string& matter_id);
Result<LngMatterDetail> save_lng_detail(db::Connection& c, const LngMatterDetail& detail);
Result<void> stamp_last_generated(db::Connection& c, const std::string& matter_id, const std::string& when);

// ---- generated letters, the archive and the audit trail ------------------------
// The shared generated-document store over "lng_generated_letters" and
// "lng_audit_log".
using LngDocumentStore = tool_templates::GeneratedStore<LngTool, ArchiveHit, LngAuditEntry>;
const LngDocumentStore& lng_documents();
// One live generated letter ("Not found" for one deleted or never made).
inline Result<GeneratedLetter> read_lng_generated_letter(db::Connection& c, const std::string& id) {
    return lng_documents().get(c, id);
}

// ---- matter-type defaults and suggestions ---------------------------------------
Result<MatterTypeDefault> set_lng_matter_type_default(db::Connection& c, const std::string& matter_type,
                                                      const std::string& category, const std::string& template_id);
Result<std::vector<MatterTypeDefault>> list_lng_matter_type_defaults(db::Connection& c);
Result<std::vector<LetterSuggestion>> suggest_lng_letters(db::Connection& c, const std::string& matter_id);

}  // namespace tb::letters
