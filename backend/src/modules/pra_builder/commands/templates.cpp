// The firm's cover-letter and fee-note texts: listed, created, changed, made
// default, deleted, and carried between installations as template packs (one
// pack file, or a ZIP of packs). Pack files are read before the database is
// locked; files are written whole, so a failed export leaves nothing half
// written at the destination.
#include "base/file_names.hpp"
#include "base/utf8.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/pra_builder/db/templates_store.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "services/branding_files.hpp"
#include "services/caller_file.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/output_files.hpp"
#include "services/read_db.hpp"

namespace tb::pra {
namespace {

namespace fs = std::filesystem;

// The largest pack file read: a pack is the firm's texts, never a disk.
constexpr std::uint64_t kPackFileMaxBytes = std::uint64_t{64} << 20;

// A destination is a caller's path, held to the guard it is then written
// through. Its name is taken as given: a pack or archive is told by what it
// holds, so no extension is asked for or added.
Result<fs::path> destination(const files::ProgramFolders& places, const std::string& path) {
    fs::path p(path);
    if (path.empty() || !p.has_filename()) return AppError::validation("Choose a file to export to");
    TB_TRY_VOID(files::check_output_path(places, path));
    return p;
}

Result<std::vector<CustomTemplate>> pra_list_custom_templates(AppState& state, std::optional<TemplateType> type) {
    TB_TRY(auto db, read_db(state));
    return list_custom_templates(db.conn(), type);
}

Result<CustomTemplate> pra_create_custom_template(AppState& state, CreateCustomTemplateInput input) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return create_custom_template(c, input); });
}

Result<CustomTemplate> pra_update_custom_template(AppState& state, UpdateCustomTemplateInput input) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return update_custom_template(c, input); });
}

Result<void> pra_delete_custom_template(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return delete_custom_template(db.conn(), id);
}

Result<CustomTemplate> pra_set_default_custom_template(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return set_default_custom_template(c, id); });
}

// Both answer the file written: a destination that exists is never
// replaced, the pack goes beside it under the next free numbered name.
Result<std::string> pra_export_custom_template(AppState& state, std::string id, std::string destination_path) {
    TB_TRY(const files::ProgramFolders places, files::program_folders(state));
    TB_TRY(fs::path target, destination(places, destination_path));
    std::string pack;
    {
        TB_TRY(auto db, read_db(state));
        TB_TRY(CustomTemplate t, get_custom_template(db.conn(), id));
        pack = write_template_pack(pack_of(t));
    }
    TB_TRY(fs::path written, files::write_new_file(files::callers_guard(places), target, pack));
    return files::path_text(written);
}

Result<std::string> pra_export_all_custom_templates(AppState& state, std::string destination_path) {
    TB_TRY(const files::ProgramFolders places, files::program_folders(state));
    TB_TRY(fs::path target, destination(places, destination_path));
    TB_TRY(auto db, read_db(state));
    TB_TRY(auto all, list_custom_templates(db.conn(), std::nullopt));
    if (all.empty()) return AppError::validation("No templates to export");
    std::vector<docgen::ZipEntry> entries;
    for (const auto& t : all) entries.push_back({pack_entry_name(t), write_template_pack(pack_of(t))});
    TB_TRY(std::string zip, docgen::write_zip(entries));
    TB_TRY(fs::path written, files::write_new_file(files::callers_guard(places), target, zip));
    return files::path_text(written);
}

// A template file chosen in a plain browser has no path: its bytes come with
// the call (`content`), and `source_path` is then not read.
Result<CustomTemplate> pra_import_custom_template(AppState& state, std::string source_path,
                                                  std::optional<repo::UploadedFileContent> content) {
    std::string text;
    // Whatever the file is called, what it holds decides whether it is a pack.
    if (content) {
        TB_TRY(text, branding::base64_decode(content->content_base64));
    } else {
        TB_TRY(const files::ProgramFolders places, files::program_folders(state));
        auto opened = files::CallerFile::open(places, source_path);
        // A pack file that is not there is one that cannot be read.
        if (!opened.ok() && opened.error().kind() == AppError::Kind::NotFound)
            return AppError::io(opened.error().detail());
        TB_TRY(files::CallerFile pack_file, std::move(opened));
        TB_TRY(text, pack_file.read_all(kPackFileMaxBytes));
    }
    if (!utf8::is_valid(text)) return AppError::io("The file is not UTF-8 text: " + source_path);
    auto pack = read_template_pack(text);
    if (!pack.ok()) return AppError::validation("Invalid template file: " + pack.error().detail());
    if (pack.value().format != kPackFormat) return AppError::validation("Unrecognised template file format");
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return import_custom_template(c, pack.value()); });
}

}  // namespace

TB_COMMANDS(pra_builder_templates) {
    reg.command("pra_list_custom_templates", pra_list_custom_templates, "templateType");
    reg.command("pra_create_custom_template", pra_create_custom_template, "input");
    reg.command("pra_update_custom_template", pra_update_custom_template, "input");
    reg.command("pra_delete_custom_template", pra_delete_custom_template, "templateId");
    reg.command("pra_set_default_custom_template", pra_set_default_custom_template, "templateId");
    reg.command("pra_export_custom_template", pra_export_custom_template, "templateId", "destinationPath");
    reg.command("pra_import_custom_template", pra_import_custom_template, "sourcePath", "content");
    reg.command("pra_export_all_custom_templates", pra_export_all_custom_templates, "destinationPath");
}

}  // namespace tb::pra
