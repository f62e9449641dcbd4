#pragma once
// The leasehold tool's store: its settings row, each matter's leasehold file
// in `lmud_matter_meta`, the generated-document archive and audit log, the
// document suggestions, the merge fields and the constitution upload. Every
// operation runs on the connection of a command that holds the lock, inside
// that command's transaction.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/leasehold_mud/records/records.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"
#include "services/tool_templates/generated_store.hpp"

namespace tb::leasehold {

// ---- settings ---------------------------------------------------------------
// The settings a new installation starts with, its texts the table's own
// column defaults (the one copy of the disclaimer), stamped now.
Result<LmudSettings> lmud_default_settings(db::Connection& c);
Result<LmudSettings> get_lmud_settings(db::Connection& c);
Result<LmudSettings> write_lmud_settings(db::Connection& c, const LmudSettings& s);

// ---- the matter's leasehold file ----------------------------------------------
// The stored sections: the default ones for a blank text, "{}" or an object
// holding only white space; a text that does not read is refused in words ("The stored leasehold file of this
// matter cannot be read: ..."), never replaced by the defaults.
Result<LmudStoredPayload> read_lmud_stored_payload(std::string_view data_json,
                                                   std::string_view default_checklist_json);
// How a reader that never saves takes a stored text that does not read.
enum class UnreadableFile { refuse, as_defaults };
// The matter's stored sections; fails when the settings or the matter's row
// are missing. A text that does not read is refused, or, for a reader that
// only proposes (the suggestions), taken as the default sections. Creates
// nothing.
Result<LmudStoredPayload> load_lmud_payload(db::Connection& c, const std::string& matter_id,
                                            UnreadableFile unreadable = UnreadableFile::refuse);
// The matter's file, its row created with the default sections on the first read.
Result<LmudMatterDetail> load_lmud_detail(db::Connection& c, const std::string& matter_id);
// Writes the file (creating the row with what was sent when it has none) and
// the tool record; answers the file as read back. A stored risk flag whose
// key no sent flag carries is kept after the sent ones.
Result<LmudMatterDetail> save_lmud_detail(db::Connection& c, const LmudMatterDetail& detail);

// ---- archive and audit log ----------------------------------------------------
// The shared generated-document store over "lmud_generated_documents" and
// "lmud_audit_log" (the signature flag is derived from the text, never stored).
using LmudDocumentStore = tool_templates::GeneratedStore<LmudTool, LmudArchiveHit, LmudAuditLogEntry>;
const LmudDocumentStore& lmud_documents();
// One live generated document ("Not found" for one deleted or never made).
inline Result<GeneratedDocument> load_lmud_generated(db::Connection& c, const std::string& id) {
    return lmud_documents().get(c, id);
}
// The matter's live documents, newest first, at most 50.
inline Result<std::vector<GeneratedDocument>> list_lmud_generated(db::Connection& c, const std::string& matter_id) {
    return lmud_documents().list(c, matter_id);
}

// ---- suggestions ----------------------------------------------------------------
// Never fails: what cannot be read shortens the list.
Result<std::vector<LmudDocumentSuggestion>> build_lmud_suggestions(db::Connection& c, const std::string& matter_id);

// ---- merge fields -----------------------------------------------------------------
using FieldValues = std::map<std::string, std::string>;
FieldValues lmud_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                const settings::BrandingSettings& b);
// The catalogue with the matter's values. Settings or branding that cannot
// be read are answered as such, never as a matter with no values.
Result<std::vector<LmudFieldEntry>> list_lmud_available_fields(db::Connection& c, const std::string& matter_id);

// ---- constitution and sample ------------------------------------------------------
struct ConstitutionText;
// `text` is what extract_constitution_text read from `bytes`, before the
// database was locked: the file is only stored here.
Result<LmudConstitutionUploadResult> upload_lmud_constitution(db::Connection& c, const std::filesystem::path& data_dir,
                                                              const std::string& matter_id,
                                                              const std::string& file_name, std::string_view bytes,
                                                              const ConstitutionText& text);
// Puts the upload into the matter's file in place of any earlier one and
// saves it (the file made first when the matter has none); answers the file
// as saved.
Result<LmudMatterDetail> store_constitution_upload(db::Connection& c, const std::string& matter_id,
                                                   const MudConstitutionUpload& upload);
Result<LmudMatterDetail> build_lmud_sample_data(db::Connection& c, const std::string& matter_id);

}  // namespace tb::leasehold
