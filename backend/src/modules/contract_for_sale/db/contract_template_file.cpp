/*
 * Puts the template file on disk first and registers its path second, so a folder or write error
 * returns before the registration is touched.
 */
#include "modules/contract_for_sale/db/contract_template_file.hpp"

#include <system_error>

#include "base/file_names.hpp"
#include "modules/contract_for_sale/db/exports_store.hpp"
#include "services/exports_folder.hpp"

namespace tb::cfs {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTemplateFile = "kesterby_contract_template.docx";
}  // namespace

fs::path contract_templates_folder(const fs::path& data_dir) { return data_dir / "templates"; }

Result<std::string> store_contract_template(db::Connection& c, const fs::path& data_dir, std::string_view docx) {
    TB_TRY(const fs::path folder,
           exports::made_folder(contract_templates_folder(data_dir), exports::FolderRefusal::reason_and_os_error));
    const fs::path target = folder / kTemplateFile;
    TB_TRY_VOID(files::write_file_replacing(target, docx));
    const std::string path = files::path_text(target);
    // The file is already replaced by now, so an error here leaves the new bytes on disk; storing
    // again rewrites the same name.
    TB_TRY_VOID(register_contract_template(c, path));
    return path;
}

}  // namespace tb::cfs
