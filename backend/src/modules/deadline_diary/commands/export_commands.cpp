// The diary leaving the system: one document, the case calendar or the
// package of six, written into the matter's export folder, logged in
// `dd_exports` and filed among the matter's documents; the firm calendar
// file (neither logged nor filed: it belongs to no matter); and the preview.
//
// A file is written whole under a temporary name and then renamed, and the
// log row is written in the command's transaction after the file, so a row
// never names a file that was not written.
#include <functional>
#include <filesystem>

#include <nlohmann/json.hpp>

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
#include "records/settings/exports_folder.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/docgen/tool_exports.hpp"
#include "services/matter_files.hpp"
#include "services/export_steps.hpp"
#include "services/read_db.hpp"

namespace tb::diary {
namespace {

// The firm's letterhead and folder; the firm-wide export folder of the
// settings wins over the diary's own.
Result<DiaryExportContext> load_export_context(db::Connection& c, AppState& state, const DdSettings& settings) {
    DiaryExportContext ctx;
    TB_TRY(auto app, repo::read_settings(c));
    TB_TRY(auto branding, repo::read_branding(c));
    ctx.firm_name = app.firm.firm_name;
    ctx.primary_color = branding.primary_color;
    ctx.letterhead_footer = branding.letterhead_footer;
    TB_TRY(ctx.exports_folder, exports::service_exports_folder(app, state.data_dir(), settings.default_exports_path));
    return ctx;
}

Result<DiaryDocSource> load_source(db::Connection& c, AppState& state, const std::string& matter_id) {
    DiaryDocSource s;
    TB_TRY(s.detail, load_diary_detail(c, matter_id));
    TB_TRY(s.settings, load_diary_settings(c));
    TB_TRY(s.ctx, load_export_context(c, state, s.settings));
    TB_TRY(s.title, repo::get_matter_title(c, matter_id));
    TB_TRY(s.reference, repo::get_matter_reference(c, matter_id));
    return s;
}

// "deadline-diary_<first 40 characters of the title, made safe>_<id>".
Result<std::filesystem::path> matter_export_folder(const DiaryDocSource& s, const std::string& matter_id) {
    const auto folder = std::filesystem::path(s.ctx.exports_folder) / docgen::tool_folder_name(kToolId, s.title, matter_id);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return AppError::io("Cannot create export folder " + folder.string() + ": " + ec.message());
    return folder;
}

Result<std::string> produced(Result<std::string> bytes) {
    if (!bytes.ok()) return AppError::other(bytes.error().message());
    return bytes;
}

std::string one_document_manifest(const std::string& type, const std::string& file_name, const std::string& matter_id) {
    nlohmann::ordered_json m{{"catalog_version", kCatalogVersion},
                             {"export_type", type},
                             {"filename", file_name},
                             {"matter_id", matter_id}};
    return m.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Made with the writer free (export_in_steps); the log row and the filing
// follow in a short write.
Result<args::ExportResult> export_written(AppState& state, const std::string& matter_id,
                                          const std::function<Result<WrittenExport>(const DiaryDocSource&)>& make) {
    return export_in_steps(
        state, [&](db::Connection& c) { return load_source(c, state, matter_id); }, make,
        [&](db::Connection& c, const DiaryDocSource&, const WrittenExport& w) -> Result<args::ExportResult> {
            TB_TRY_VOID(insert_dd_export(c, matter_id, w.kind, w.path.string(), w.manifest));
            file_written_export(c, state, matter_id, kToolId, "deadline_diary", w);
            return args::ExportResult{w.path.string(), w.files};
        });
}

Result<args::ExportResult> export_diary_document(AppState& state, const std::string& matter_id,
                                                 const std::string& export_type) {
    return export_written(state, matter_id, [&](const DiaryDocSource& s) -> Result<WrittenExport> {
        const DiaryExportType* type = find_diary_export_type(export_type);
        if (!type) return AppError::validation("Unknown export type: " + export_type);
        TB_TRY(std::string bytes, produced(type->write(s)));
        TB_TRY(auto folder, matter_export_folder(s, matter_id));
        const std::string file_name(type->file_name);
        const auto path = folder / file_name;
        TB_TRY_VOID(files::write_file_replacing(path, bytes));
        return WrittenExport{path, export_type, file_name, one_document_manifest(export_type, file_name, matter_id),
                             {file_name}};
    });
}

Result<args::ExportResult> dd_export_document(AppState& state, std::string matter_id, std::string export_type) {
    return export_diary_document(state, matter_id, export_type);
}

Result<args::ExportResult> dd_export_ics(AppState& state, std::string matter_id) {
    return export_diary_document(state, matter_id, "calendar_ics");
}

Result<args::ExportResult> dd_export_zip(AppState& state, std::string matter_id) {
    return export_written(state, matter_id, [&](const DiaryDocSource& s) -> Result<WrittenExport> {
        docgen::ExportEntries entries;
        std::vector<std::string> names;
        for (const DiaryExportType* t : diary_package_types()) {
            TB_TRY(std::string bytes, produced(t->write(s)));
            entries.emplace_back(std::string(t->file_name), std::move(bytes));
            names.emplace_back(t->file_name);
        }
        const std::string manifest = docgen::build_export_manifest(matter_id, kToolId, names);
        TB_TRY(std::string zip, produced(docgen::build_export_zip(entries, manifest)));
        TB_TRY(auto folder, matter_export_folder(s, matter_id));
        const std::string file_name = "Deadline_Diary_Export.zip";
        const auto path = folder / file_name;
        TB_TRY_VOID(files::write_file_replacing(path, zip));
        names.emplace_back("manifest.json");
        return WrittenExport{path, "zip", file_name, manifest, std::move(names)};
    });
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
    TB_TRY(DiaryExportContext ctx, load_export_context(c, state, settings));
    const Day today = diary_today();
    CalendarFilter filter;
    filter.start_date = start_date ? *start_date : format_iso_date(today - std::chrono::days{365});
    filter.end_date = end_date ? *end_date : format_iso_date(today + std::chrono::days{730});
    filter.include_reminders = true;
    TB_TRY(auto entries, list_diary_calendar(c, filter, viewer));
    const std::string text = build_firm_calendar(entries, kFirmCalendarName);
    const auto folder = std::filesystem::path(ctx.exports_folder) / "deadline-diary_firm_calendar";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return AppError::io("Cannot create export folder " + folder.string() + ": " + ec.message());
    const std::string file_name = "Tollbrae_Firm_Calendar.ics";
    const auto path = folder / file_name;
    TB_TRY_VOID(files::write_file_replacing(path, text));
    return args::ExportResult{path.string(), {file_name}};
}

Result<DiaryPreview> dd_get_preview_html(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(DiaryDocSource s, load_source(db.conn(), state, matter_id));
    return DiaryPreview{render_diary_preview_html(s), count_diary_stats(s.detail.deadlines)};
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
