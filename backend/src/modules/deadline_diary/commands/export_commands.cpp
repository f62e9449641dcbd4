// The diary leaving the system: one document, the case calendar or the
// package of six, written into the matter's export folder, logged in
// `dd_exports` and filed among the matter's documents; the firm calendar
// file (neither logged nor filed: it belongs to no matter); and the preview.
//
// A file is written whole under a temporary name and then renamed, and the
// log row is written in the command's transaction after the file, so a row
// never names a file that was not written.
#include <filesystem>

#include "base/file_names.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/deadline_diary/commands/command_context.hpp"
#include "modules/deadline_diary/db/detail_store.hpp"
#include "modules/deadline_diary/db/diary_queries.hpp"
#include "modules/deadline_diary/db/export_log.hpp"
#include "modules/deadline_diary/db/settings_store.hpp"
#include "modules/deadline_diary/docgen/diary_documents.hpp"
#include "modules/deadline_diary/engine/calendar_dates.hpp"
#include "modules/deadline_diary/engine/calendar_file.hpp"
#include "modules/deadline_diary/engine/risk.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/export_places.hpp"
#include "services/export_steps_documents.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"

namespace tb::diary {
namespace {

// An export judges the folder and makes it before anything is written; the
// preview, which writes nothing, takes it as the settings choose it, and
// makes none by looking.
using exports::FolderUse;

// The firm's letterhead and folder; the firm-wide export folder of the
// settings wins over the diary's own.
Result<DiaryExportContext> load_diary_export_context(db::Connection& c, AppState& state, const DdSettings& settings,
                                                     FolderUse use) {
    DiaryExportContext ctx;
    TB_TRY(auto app, repo::read_settings(c));
    TB_TRY(auto branding, repo::read_branding(c));
    ctx.firm_name = app.firm.firm_name;
    ctx.primary_color = branding.primary_color;
    ctx.letterhead_footer = branding.letterhead_footer;
    TB_TRY(ctx.exports_folder, exports::exports_folder_for(use, app, state.data_dir(), settings.default_exports_path));
    return ctx;
}

Result<DiaryDocSource> load_source_for(db::Connection& c, AppState& state, const std::string& matter_id,
                                       FolderUse use) {
    DiaryDocSource s;
    TB_TRY(s.detail, load_diary_detail(c, matter_id));
    TB_TRY(s.settings, load_diary_settings(c));
    TB_TRY(s.ctx, load_diary_export_context(c, state, s.settings, use));
    TB_TRY(s.title, repo::get_matter_title(c, matter_id));
    TB_TRY(s.reference, repo::get_matter_reference(c, matter_id));
    return s;
}

Result<DiaryDocSource> load_source(db::Connection& c, AppState& state, const std::string& matter_id) {
    return load_source_for(c, state, matter_id, FolderUse::written);
}

// The matter's diary folder in the export folder the context resolved (always
// given, so the data folder's "exports" is never the base here).
Result<std::filesystem::path> diary_folder_in(const std::filesystem::path& base, const std::string& matter_id,
                                              const std::string& title) {
    return diary_export_path({}, files::path_text(base), matter_id, title);
}

// The diary's documents, each made from one read of the matter.
const DocumentExports<DiaryDocSource> kExports{
    {kToolId, "deadline_diary", kCatalogVersion, log_diary_export, diary_folder_in}, load_source};

// One document of the matter by its export type: the body of both
// document commands.
Result<args::ExportResult> export_diary_document(AppState& state, const std::string& matter_id,
                                                 const std::string& export_type) {
    return kExports.document(state, matter_id, export_type, find_diary_export_type);
}

Result<args::ExportResult> dd_export_document(AppState& state, std::string matter_id, std::string export_type) {
    return export_diary_document(state, matter_id, export_type);
}

Result<args::ExportResult> dd_export_ics(AppState& state, std::string matter_id) {
    return export_diary_document(state, matter_id, "calendar_ics");
}

Result<args::ExportResult> dd_export_zip(AppState& state, std::string matter_id) {
    return kExports.package(state, matter_id, diary_package_types(), "Deadline_Diary_Export.zip");
}

// The window defaults to a year back and two years ahead of today (UTC).
Result<args::ExportResult> dd_export_firm_ics(AppState& state, std::optional<std::string>, bool,
                                              std::optional<std::string> start_date,
                                              std::optional<std::string> end_date) {
    const Viewer viewer = session_viewer(state);
    // It writes a file, not the database: the firm-wide read runs on a reader
    // of its own and never holds up a save.
    TB_TRY(auto db, read_db(state));
    db::Connection& c = db.conn();
    TB_TRY(DdSettings settings, load_diary_settings(c));
    TB_TRY(DiaryExportContext ctx, load_diary_export_context(c, state, settings, FolderUse::written));
    const Day today = diary_today();
    CalendarFilter filter;
    filter.start_date = start_date ? *start_date : format_iso_date(today - std::chrono::days{365});
    filter.end_date = end_date ? *end_date : format_iso_date(today + std::chrono::days{730});
    filter.include_reminders = true;
    TB_TRY(auto entries, list_diary_calendar(c, filter, viewer));
    const std::string text = build_firm_calendar(entries, kFirmCalendarName);
    TB_TRY(const auto folder, exports::made_folder(std::filesystem::path(ctx.exports_folder) /
                                                       "deadline-diary_firm_calendar",
                                                   exports::FolderRefusal::cannot_create));
    const std::string file_name = diary_export_file_name("firm_calendar_ics", "ics");
    const auto path = folder / file_name;
    TB_TRY_VOID(files::write_file_replacing(path, text));
    return args::ExportResult{files::path_text(path), {file_name}};
}

Result<DiaryPreview> dd_get_preview_html(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(DiaryDocSource s, load_source_for(db.conn(), state, matter_id, FolderUse::shown));
    return DiaryPreview{render_diary_preview_html(s), tally_diary_stats(s.detail.deadlines)};
}

}  // namespace

TB_COMMANDS(deadline_diary_exports) {
    reg.command("dd_get_preview_html", dd_get_preview_html, "matterId");
    reg.command("dd_export_document", dd_export_document, "matterId", "exportType");
    reg.command("dd_export_ics", dd_export_ics, "matterId");
    reg.command("dd_export_zip", dd_export_zip, "matterId");
    reg.command("dd_export_firm_ics", dd_export_firm_ics, "viewerProfileId", "viewerIsMaster", "startDate", "endDate");
}

}  // namespace tb::diary
