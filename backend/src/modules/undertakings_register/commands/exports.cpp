// The register leaving the system: one document, or the package of five with
// its manifest, written into the matter's export folder, logged in
// `ur_exports` and filed among the matter's documents; and the preview page.
//
// A file is written whole under a temporary name and then renamed, and the
// log row is written in the command's transaction after the file, so a row
// never names a file that was not written.
#include <filesystem>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/undertakings_register/db/library.hpp"
#include "modules/undertakings_register/db/store.hpp"
#include "modules/undertakings_register/docgen/documents.hpp"
#include "modules/undertakings_register/engine/letters.hpp"
#include "modules/undertakings_register/tool_id.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/export_steps_documents.hpp"
#include "services/read_db.hpp"

namespace tb::undertakings {
namespace {

// The firm's part as every tool's documents read it, the register's
// settings, and the folder the register's exports go to (the firm's, else
// the register's own, else the default), judged and made for an export, as
// the settings choose it and made when missing for the preview, which
// writes nothing there and so is never refused by it.
Result<UrExportContext> build_ur_export_context(db::Connection& c, const std::filesystem::path& data_dir,
                                                exports::FolderUse use) {
    TB_TRY(auto app, repo::read_settings(c));
    TB_TRY(auto branding, repo::read_branding(c));
    TB_TRY(UrSettings settings, read_ur_settings(c));
    UrExportContext x;
    static_cast<templates::DocSettingsBase&>(x) =
        templates::build_doc_settings_base(app, branding, settings.export_folder_path);
    TB_TRY(x.exports_folder, exports::exports_folder_for(use, app, data_dir, settings.export_folder_path));
    x.settings = std::move(settings);
    return x;
}

Result<UrDocumentSource> load_source_for(db::Connection& c, AppState& state, const std::string& matter_id,
                                         exports::FolderUse use) {
    UrDocumentSource s;
    TB_TRY(s.detail, load_ur_detail(c, matter_id));
    TB_TRY(s.ctx, build_ur_export_context(c, state.data_dir(), use));
    TB_TRY(s.title, repo::get_matter_title(c, matter_id));
    TB_TRY(s.reference, repo::get_matter_reference(c, matter_id));
    return s;
}

Result<UrDocumentSource> load_source(db::Connection& c, AppState& state, const std::string& matter_id) {
    return load_source_for(c, state, matter_id, exports::FolderUse::written);
}

// The register's documents, each made from one read of the matter.
const DocumentExports<UrDocumentSource> kExports{{kToolId, "undertakings", kCatalogVersion, insert_ur_export},
                                                 load_source};

// A chase letter with no undertaking to chase would ask the other side for nothing.
Result<void> refuse_empty_chase(const UrDocumentSource& s, const std::string& export_type) {
    if (export_type.rfind("chase_letter", 0) == 0 && !has_outstanding_undertakings(s.detail))
        return AppError::validation(
            "Nothing to chase: this matter has no active or pending undertaking. Record one, or mark one active, "
            "before writing a chase letter.");
    return {};
}

Result<args::ExportResult> ur_export_document(AppState& state, std::string matter_id, std::string export_type) {
    return kExports.document(state, matter_id, export_type, find_ur_export_type, refuse_empty_chase);
}

Result<args::ExportResult> ur_export_zip(AppState& state, std::string matter_id) {
    return kExports.package(state, matter_id, ur_package_types(), "Undertakings_Register_Export.zip");
}

Result<UrPreview> ur_get_preview_html(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(UrDocumentSource s, load_source_for(db.conn(), state, matter_id, exports::FolderUse::shown_and_made));
    return build_ur_preview_html(s);
}

}  // namespace

TB_COMMANDS(undertakings_exports) {
    reg.command("ur_export_document", ur_export_document, "matterId", "exportType");
    reg.command("ur_export_zip", ur_export_zip, "matterId");
    reg.command("ur_get_preview_html", ur_get_preview_html, "matterId");
}

}  // namespace tb::undertakings
