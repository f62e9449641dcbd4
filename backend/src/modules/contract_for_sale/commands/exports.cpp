// Exporting a matter's contract documents and listing what was exported.
// The export runs in the shared three steps (services/export_steps.hpp): the
// writer is held to load and to record, never while a document is built or
// written.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/contract_for_sale/db/contract_store.hpp"
#include "modules/contract_for_sale/db/exports_store.hpp"
#include "modules/contract_for_sale/docgen/contract_documents.hpp"
#include "modules/contract_for_sale/engine/contract_text.hpp"
#include "modules/contract_for_sale/engine/export_naming.hpp"
#include "modules/contract_for_sale/engine/validation.hpp"
#include "modules/contract_for_sale/records/export_request.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/caller_file.hpp"
#include "services/docgen/document_day.hpp"
#include "services/export_places.hpp"
#include "services/export_steps.hpp"
#include "services/exports_folder.hpp"
#include "base/file_names.hpp"
#include "services/matter_files.hpp"
#include "services/output_files.hpp"
#include "services/read_db.hpp"

namespace tb::cfs {
namespace {

namespace fs = std::filesystem;

// What the export reads in its first short write.
struct ExportInputs {
    CfsMatterResponse contract;
    bool contract_stored = false;  // false: set up as the export is recorded
    settings::AppSettings settings;
    settings::BrandingSettings branding;
    std::optional<std::string> template_path;
    fs::path export_folder;
};

// The firm's libraries may be seeded on this first look, so this takes the
// writer rather than a reader. A contract never opened is built here as its
// first opening would store it, and stored only with the export's record:
// one command, its matter marked changed once.
Result<ExportInputs> read_inputs(db::Connection& c, const AppState& state, const ExportRequest& r) {
    ExportInputs in;
    TB_TRY(ContractLook look, look_at_contract_data(c, r.matter_id));
    in.contract = std::move(look.contract);
    in.contract_stored = look.stored;
    TB_TRY(in.settings, repo::read_settings(c));
    TB_TRY(in.branding, repo::read_branding(c));
    TB_TRY(in.template_path, contract_template_path(c));
    if (export_path_needs_folder(r.output_path)) {
        TB_TRY(auto folder, exports::service_exports_folder(in.settings, state.data_dir()));
        in.export_folder = folder;
    }
    return in;
}

Result<std::string> build_document(const std::string& type, const MatterPayload& d, const CfsLetterhead& lh,
                                   const std::optional<std::string>& template_path) {
    if (type == "contract_pdf") return contract_pdf(d, lh);
    if (type == "contract_docx") {
        std::error_code ec;
        // The firm's wording is filled where a placeholder stands unbroken;
        // runs are never joined, so one typed partly in bold stays as typed.
        if (template_path && fs::is_regular_file(*template_path, ec))
            return docgen::fill_contract_template_file(*template_path, fill_contract_template(d, lh));
        return contract_docx(d, lh);
    }
    if (type == "searches_pdf") return searches_summary_pdf(d, lh);
    if (type == "searches_docx") return searches_summary_docx(d, lh);
    if (type == "requisitions_pdf") return requisitions_letter_pdf(d, lh, docgen::document_day_words());
    if (type == "requisitions_docx") return requisitions_letter_docx(d, lh, docgen::document_day_words());
    return AppError::validation("Unknown export type: " + type);
}

// What the export wrote: the file's path, and the name it is filed under
// among the matter's documents (the name chosen, not the " (2)" a taken
// name was written under, so a second export is that document's next
// version, "…_v2.pdf").
struct WrittenContractExport {
    std::string path;
    std::string filed_name;
};

// Checked, built and written with the writer free.
Result<WrittenContractExport> write_export(AppState& state, const ExportRequest& request, const ExportInputs& in) {
    const MatterPayload& data = in.contract.data;
    if (is_contract_export(request.export_type)) {
        const auto errors = validation_error_messages(validate_contract(data));
        if (!errors.empty()) return AppError::validation("Cannot export: " + join(errors, "; "));
    }
    if (!is_known_export_type(request.export_type))
        return AppError::validation("Unknown export type: " + request.export_type);

    const std::string default_name = default_export_file_name(request.export_type, data.property.address);
    TB_TRY(const files::ProgramFolders places, files::program_folders(state));
    TB_TRY_VOID(check_export_output_path(places, request.output_path, true));
    TB_TRY(std::string wanted,
           resolve_export_path(request.output_path, request.file_name, default_name, in.export_folder));
    const std::string reference =
        in.contract.summary.reference_number ? *in.contract.summary.reference_number : request.matter_id;
    const CfsLetterhead lh = build_cfs_letterhead(in.settings.firm, in.branding, state.data_dir(), reference,
                                                  request.include_branding);
    TB_TRY(std::string bytes, build_document(request.export_type, data, lh, in.template_path));
    // Never over an existing file: a clash takes the next free numbered name.
    // A path the caller gave is held to its checks once more as it is
    // written; the export folder is the program's own choice.
    const files::OutputGuard guard =
        export_path_needs_folder(request.output_path) ? files::OutputGuard{} : files::callers_guard(places);
    TB_TRY(fs::path written, files::write_new_file(guard, fs::path(wanted), bytes));
    return WrittenContractExport{files::path_text(written), files::path_text(fs::path(wanted).filename())};
}

// The export's log row, then its filing among the matter's documents.
Result<std::string> record_export(db::Connection& c, AppState& state, const ExportRequest& request,
                                  const ExportInputs& in, const WrittenContractExport& written) {
    const std::string& path = written.path;
    // The contract the first look built, set up now (unless an opening set
    // it up meanwhile; the export shows the matter as it was first read).
    if (!in.contract_stored) TB_TRY_VOID(load_contract_data(c, request.matter_id, state.sync_events()));
    TB_TRY_VOID(insert_cfs_export(c, request.matter_id, request.export_type, path));
    // Filing into the matter's documents is a convenience: the export
    // stands whether or not it is filed.
    (void)db::in_contained_savepoint(c, "contract-for-sale", [&](db::Connection& conn) -> Result<void> {
        TB_TRY(auto m, repo::read_matter(conn, request.matter_id));
        return files::file_tool_export(conn, state.data_dir(), request.matter_id, std::string(kToolId),
                                       request.export_type, path, written.filed_name, m.profile_id,
                                       state.sync_events());
    });
    return path;
}

Result<std::string> cfs_export_document(AppState& state, ExportRequest request) {
    return export_in_steps(
        state, [&](db::Connection& c) { return read_inputs(c, state, request); },
        [&](const ExportInputs& in) { return write_export(state, request, in); },
        [&](db::Connection& c, const ExportInputs& in, const WrittenContractExport& written) {
            return record_export(c, state, request, in, written);
        });
}

Result<std::vector<CfsExportRecord>> cfs_list_exports(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_cfs_exports(db.conn(), matter_id);
}

}  // namespace

TB_COMMANDS(contract_for_sale_exports) {
    reg.command("cfs_export_document", cfs_export_document, "request");
    reg.command("cfs_list_exports", cfs_list_exports, "matterId");
}

}  // namespace tb::cfs
