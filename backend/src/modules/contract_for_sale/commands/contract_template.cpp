// The firm's own Word contract template: storing an upload, forgetting it,
// saying where it is, writing a sample to start from, and the list of
// placeholders it may use.
#include <filesystem>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/contract_for_sale/db/contract_template_file.hpp"
#include "modules/contract_for_sale/db/exports_store.hpp"
#include "modules/contract_for_sale/docgen/contract_documents.hpp"
#include "modules/contract_for_sale/engine/export_naming.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/caller_file.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/output_files.hpp"
#include "base/file_names.hpp"
#include "base/text_fold.hpp"
#include "services/read_db.hpp"

namespace tb::cfs {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSampleFile = "Contract_Template_Sample.docx";

// A Word package: a ZIP archive with a main document part.
bool is_word_package(std::string_view bytes) {
    auto entries = docgen::read_zip(bytes);
    if (!entries.ok()) return false;
    for (const auto& e : entries.value())
        if (e.name == "word/document.xml") return true;
    return false;
}

Result<std::string> cfs_save_contract_template(AppState& state, std::string file_name,
                                               std::vector<std::uint8_t> bytes) {
    const auto dot = file_name.rfind('.');
    const std::string ext = text::lower_ascii(dot == std::string::npos ? file_name : file_name.substr(dot + 1));
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Refused now rather than at the first export that would fail to open it.
    if (ext != "docx" || !is_word_package(content))
        return AppError::validation("Contract template must be a .docx file");
    TB_TRY(auto db, state.lock_db());
    return store_contract_template(db.conn(), state.data_dir(), content);
}

Result<void> cfs_clear_contract_template(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    TB_TRY(auto path, contract_template_path(db.conn()));
    // Only the stored copy is ever removed, whatever the registration names.
    if (path && files::path_is_inside(contract_templates_folder(state.data_dir()), fs::path(*path))) {
        std::error_code ec;
        fs::remove(*path, ec);
    }
    return forget_contract_template(db.conn());
}

Result<std::optional<std::string>> cfs_get_contract_template_path(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return contract_template_path(db.conn());
}

Result<std::string> cfs_export_sample_contract_template(AppState& state, std::string output_path) {
    TB_TRY(const files::ProgramFolders places, files::program_folders(state));
    fs::path folder;
    if (export_path_needs_folder(output_path)) {
        TB_TRY(auto db, read_db(state));
        TB_TRY(auto settings, repo::read_settings(db.conn()));
        TB_TRY(auto chosen, exports::service_exports_folder(settings, state.data_dir()));
        folder = chosen;
    }
    TB_TRY_VOID(check_export_output_path(places, output_path, false));
    TB_TRY(std::string wanted, resolve_export_path(output_path, std::nullopt, kSampleFile, folder));
    TB_TRY(std::string bytes, build_sample_contract_template());
    // A path the caller gave is held to its checks once more as it is
    // written; the export folder is the program's own choice.
    const files::OutputGuard guard =
        export_path_needs_folder(output_path) ? files::OutputGuard{} : files::callers_guard(places);
    TB_TRY(fs::path written, files::write_new_file(guard, fs::path(wanted), bytes));
    // The caller's own text comes back when it names the file written, so a
    // caller matching on the path it sent finds it; a numbered name or a
    // file placed in the export folder is answered as written.
    if (!export_path_needs_folder(output_path) &&
        fs::path(output_path).lexically_normal() == written.lexically_normal())
        return output_path;
    return files::path_text(written);
}

std::vector<PlaceholderHelpEntry> cfs_get_placeholder_help() { return placeholder_help_entries(); }

}  // namespace

TB_COMMANDS(contract_for_sale_template) {
    reg.command("cfs_save_contract_template", cfs_save_contract_template, "fileName", "bytes");
    reg.command("cfs_clear_contract_template", cfs_clear_contract_template);
    reg.command("cfs_get_contract_template_path", cfs_get_contract_template_path);
    reg.command("cfs_export_sample_contract_template", cfs_export_sample_contract_template, "outputPath");
    reg.command_without_state("cfs_get_placeholder_help", cfs_get_placeholder_help);
}

}  // namespace tb::cfs
