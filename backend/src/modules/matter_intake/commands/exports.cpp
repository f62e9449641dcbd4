// The intake's documents leaving the system: the engagement letter preview,
// one document as PDF or DOCX, and the package of all four. Files land in
// "matter-intake_<title>_<matter id or draft>" under the export folder, are
// logged, and (for a matter) filed among the matter's documents.
#include <filesystem>
#include <functional>

#include "base/file_names.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/matter_intake/commands/access.hpp"
#include "modules/matter_intake/db/directory.hpp"
#include "modules/matter_intake/db/store.hpp"
#include "modules/matter_intake/docgen/documents.hpp"
#include "modules/matter_intake/tool_id.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/matter_files.hpp"
#include "services/export_steps.hpp"
#include "services/read_db.hpp"

namespace tb::intake {
namespace {

constexpr const char* kBundleName = "Matter_Intake_Bundle.zip";

// The intake an export or preview works from, with what surrounds it.
struct ExportSource {
    IntakeDetail detail;
    std::optional<std::string> matter_id;
    std::optional<std::string> draft_id;
    std::optional<std::string> reference;
    std::string title;
    IntakeExportContext ctx;
};

// The firm's details, the branding, the intake's settings and the folder
// exports go under, read in that order; the first failure is the export's.
// The folder is judged and made for an export; the preview, which writes
// nothing there, takes it as the settings choose it.
Result<IntakeExportContext> load_intake_export_context(db::Connection& c, const std::filesystem::path& data_dir,
                                                       exports::FolderUse use) {
    IntakeExportContext ctx;
    TB_TRY(auto app, repo::read_settings(c));
    TB_TRY(auto branding, repo::read_branding(c));
    TB_TRY(ctx.settings, read_intake_settings(c));
    ctx.firm_name = app.firm.firm_name;
    ctx.address_line1 = app.firm.address_line1;
    ctx.city = app.firm.city;
    ctx.county = app.firm.county;
    ctx.phone = app.firm.phone;
    ctx.email = app.firm.email;
    ctx.primary_color = branding.primary_color;
    ctx.letterhead_footer = branding.letterhead_footer;
    TB_TRY(auto base, exports::exports_folder_for(use, app, data_dir, ctx.settings.export_folder_path));
    ctx.export_folder = base;
    return ctx;
}

Result<ExportSource> load_source(db::Connection& c, AppState& state, const std::optional<std::string>& matter_id,
                                 const std::optional<std::string>& draft_id,
                                 exports::FolderUse use = exports::FolderUse::written) {
    ExportSource s;
    s.matter_id = matter_id;
    s.draft_id = draft_id;
    if (matter_id) {
        TB_TRY(s.detail, load_intake_matter_data(c, *matter_id));
    } else if (draft_id) {
        TB_TRY_VOID(require_draft_access(c, state, *draft_id));
        TB_TRY(s.detail, load_intake_draft(c, *draft_id));
    } else {
        return AppError::validation("matter_id or draft_id required");
    }
    TB_TRY(s.ctx, load_intake_export_context(c, state.data_dir(), use));
    s.title = s.detail.matter_scope.description;
    if (matter_id) {
        auto ref = repo::get_matter_reference(c, *matter_id);
        if (ref.ok()) s.reference = ref.value();
        auto title = repo::get_matter_title(c, *matter_id);
        if (title.ok()) s.title = title.value();
    }
    return s;
}

// "matter-intake_<name>_<label>" under the export folder (the data folder's
// "exports" when none is given), made with its parents. The name is the
// title, each character other than a letter or digit as "_"; the label the
// matter id, or "draft". A title runs to a thousand characters: the name keeps
// what of it fits in a file name beside the prefix and the label.
Result<std::filesystem::path> intake_export_dir(const std::filesystem::path& data_dir,
                                                const std::filesystem::path& export_folder, std::string_view name,
                                                std::string_view label) {
    const std::filesystem::path root = export_folder.empty() ? data_dir / "exports" : export_folder;
    const std::string prefix = "matter-intake_";
    const std::string suffix = "_" + std::string(label);
    const std::string title = docgen::name_part_that_fits(files::folder_safe_name(name), prefix.size() + suffix.size());
    return exports::made_folder(root / (prefix + title + suffix), exports::FolderRefusal::path_and_os_error);
}

Result<std::filesystem::path> export_folder(AppState& state, const ExportSource& s) {
    return intake_export_dir(state.data_dir(), s.ctx.export_folder, s.title, s.matter_id.value_or("draft"));
}

// Logs the export and, for a matter, files it among the matter's documents
// (a filing failure never fails the export).
Result<void> log_and_file(db::Connection& c, AppState& state, const ExportSource& s, const std::string& export_type,
                          const std::filesystem::path& path, const std::string& file_name, const std::string& manifest) {
    TB_TRY_VOID(log_intake_export(c, s.matter_id, s.draft_id, export_type, path.string(), manifest));
    if (!s.matter_id) return ok();
    TB_TRY_VOID(db::in_contained_savepoint(c, "matter_intake", [&](db::Connection& conn) -> Result<void> {
        TB_TRY(auto m, repo::read_matter(conn, *s.matter_id));
        return files::file_tool_export(conn, state.data_dir(), *s.matter_id, kToolId,
                                       export_type, path.string(), file_name, m.profile_id, state.sync_events());
    }));
    return ok();
}

struct ExportKind {
    std::string_view export_type;
    IntakeDocumentKind kind;
    bool pdf;
    std::string_view file_name;
};

constexpr ExportKind kExportKinds[] = {
    {"engagement_letter_pdf", IntakeDocumentKind::engagement_letter, true, "Engagement_Letter.pdf"},
    {"engagement_letter_docx", IntakeDocumentKind::engagement_letter, false, "Engagement_Letter.docx"},
    {"terms_pdf", IntakeDocumentKind::terms_of_business, true, "Terms_of_Business.pdf"},
    {"terms_docx", IntakeDocumentKind::terms_of_business, false, "Terms_of_Business.docx"},
    {"client_sheet_pdf", IntakeDocumentKind::client_info_sheet, true, "Client_Information_Sheet.pdf"},
    {"client_sheet_docx", IntakeDocumentKind::client_info_sheet, false, "Client_Information_Sheet.docx"},
    {"checklist_pdf", IntakeDocumentKind::file_opening_checklist, true, "File_Opening_Checklist.pdf"},
    {"checklist_docx", IntakeDocumentKind::file_opening_checklist, false, "File_Opening_Checklist.docx"},
};

Result<std::string> render(const ExportKind& k, const ExportSource& s) {
    auto bytes = k.pdf ? render_intake_pdf(k.kind, s.detail, s.ctx, s.reference)
                       : render_intake_docx(k.kind, s.detail, s.ctx, s.reference);
    if (!bytes.ok()) return AppError::other(bytes.error().message());
    return bytes;
}

// Made with the writer free (export_in_steps); the log row and the filing
// follow in a short write.
Result<IntakeExportResult> export_written(AppState& state, const std::optional<std::string>& matter_id,
                                          const std::optional<std::string>& draft_id,
                                          const std::function<Result<WrittenExport>(const ExportSource&)>& make) {
    return export_in_steps(
        state, [&](db::Connection& c) { return load_source(c, state, matter_id, draft_id); }, make,
        [&](db::Connection& c, const ExportSource& s, const WrittenExport& w) -> Result<IntakeExportResult> {
            TB_TRY_VOID(log_and_file(c, state, s, w.kind, w.path, w.file_name, w.manifest));
            return IntakeExportResult{files::path_text(w.path), w.files};
        });
}

Result<IntakePreviewResult> intake_get_preview_html(AppState& state, std::optional<std::string> matter_id,
                                                    std::optional<std::string> draft_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(ExportSource s, load_source(db.conn(), state, matter_id, draft_id, exports::FolderUse::shown_and_made));
    return build_intake_preview(s.detail, s.ctx, s.reference);
}

Result<IntakeExportResult> intake_export_document(AppState& state, std::optional<std::string> matter_id,
                                                  std::optional<std::string> draft_id, std::string export_type) {
    const ExportKind* kind = nullptr;
    for (const auto& k : kExportKinds)
        if (k.export_type == export_type) kind = &k;

    // The intake is chosen first: a missing id or intake is named before an
    // unknown type, which is refused before anything is made or written.
    return export_written(state, matter_id, draft_id, [&](const ExportSource& s) -> Result<WrittenExport> {
        if (!kind) return AppError::validation("Unknown export type: " + export_type);
        TB_TRY(std::string bytes, render(*kind, s));
        TB_TRY(auto folder, export_folder(state, s));
        const std::string file_name(kind->file_name);
        const auto path = folder / file_name;
        TB_TRY_VOID(files::write_file_replacing(path, bytes));
        const std::string manifest = json::to_text(TemplateRef{std::string(document_kind_name(kind->kind))});
        return WrittenExport{path, export_type, file_name, manifest, {file_name}};
    });
}

Result<IntakeExportResult> intake_export_zip(AppState& state, std::optional<std::string> matter_id,
                                             std::optional<std::string> draft_id) {
    return export_written(state, matter_id, draft_id, [&](const ExportSource& s) -> Result<WrittenExport> {
        // The package holds every document as PDF, and the letter also as DOCX.
        std::vector<docgen::ZipEntry> entries;
        IntakeBundleManifest manifest{"zip", {}, s.detail.meta.template_id};
        for (int idx : {0, 1, 2, 4, 6}) {
            const ExportKind& k = kExportKinds[idx];
            TB_TRY(std::string bytes, render(k, s));
            entries.push_back({std::string(k.file_name), std::move(bytes)});
            manifest.files.emplace_back(k.file_name);
        }
        const std::string manifest_text = json::to_text(manifest);
        entries.push_back({"manifest.json", manifest_text});
        TB_TRY(std::string zip, docgen::write_zip(entries));
        TB_TRY(auto folder, export_folder(state, s));
        const auto path = folder / kBundleName;
        TB_TRY_VOID(files::write_file_replacing(path, zip));
        return WrittenExport{path, "zip", kBundleName, manifest_text, {kBundleName}};
    });
}

}  // namespace

TB_COMMANDS(matter_intake_exports) {
    reg.command("intake_get_preview_html", intake_get_preview_html, "matterId", "draftId");
    reg.command("intake_export_document", intake_export_document, "matterId", "draftId", "exportType");
    reg.command("intake_export_zip", intake_export_zip, "matterId", "draftId");
}

}  // namespace tb::intake
