// The management company's constitution: a copy of the file kept under the
// data folder, its text searched for the key clauses, and the result stored
// as the leasehold file's `mud_constitution`.
#include "db/app_meta.hpp"
#include "modules/leasehold_mud/db/store.hpp"
#include "modules/leasehold_mud/docgen/constitution_text.hpp"
#include "modules/leasehold_mud/engine/clauses.hpp"
#include "modules/leasehold_mud/tool_id.hpp"
#include "services/exports_folder.hpp"
#include "services/output_files.hpp"

namespace tb::leasehold {

namespace {

constexpr std::size_t kPreviewLimit = 1200;

// The final component of a name sent from outside, never a path.
std::string plain_file_name(const std::string& name) {
    std::string out = std::filesystem::path(name).filename().string();
    const auto slash = out.find_last_of("/\\");
    if (slash != std::string::npos) out = out.substr(slash + 1);
    if (out.empty() || out == "." || out == "..") out = "constitution";
    return out;
}

}  // namespace

Result<LmudMatterDetail> store_constitution_upload(db::Connection& c, const std::string& matter_id,
                                                   const MudConstitutionUpload& upload) {
    TB_TRY(LmudMatterDetail d, load_lmud_detail(c, matter_id));
    d.mud_constitution = upload;
    return save_lmud_detail(c, d);
}

Result<LmudConstitutionUploadResult> upload_lmud_constitution(db::Connection& c, const std::filesystem::path& data_dir,
                                                              const std::string& matter_id,
                                                              const std::string& file_name, std::string_view bytes,
                                                              const ConstitutionText& text) {
    // The matter id names a folder: only a plain single name may do so.
    const std::filesystem::path id_path(matter_id);
    if (matter_id.empty() || id_path.filename().string() != matter_id || matter_id == "." || matter_id == ".." ||
        matter_id.find('\\') != std::string::npos || matter_id.find('\0') != std::string::npos)
        return AppError::validation("Invalid matter id for a file folder");
    TB_TRY(const std::filesystem::path folder,
           exports::made_folder(data_dir / "documents" / kToolId / matter_id, exports::FolderRefusal::reason));
    // A new name, which the copy takes whole once it is written and flushed:
    // a kill meanwhile leaves no part of it under a name a record could hold.
    TB_TRY(const std::filesystem::path path,
           files::write_new_file(files::OutputGuard{}, folder / (db::new_uuid_v4() + "_" + plain_file_name(file_name)),
                                 bytes));
    MudConstitutionUpload upload;
    upload.id = db::new_uuid_v4();
    upload.file_name = file_name;
    upload.file_path = path.string();
    upload.source_type = text.source_type;
    upload.uploaded_at = db::now_rfc3339();
    upload.clauses = extract_constitution_clauses(text.text);
    upload.raw_text_preview = cut_with_ellipsis(text.text, kPreviewLimit);
    auto stored = store_constitution_upload(c, matter_id, upload);
    if (!stored.ok()) {
        // The file belongs to no record when the file cannot be stored.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return stored.error();
    }
    return LmudConstitutionUploadResult{std::move(upload), std::move(stored).value()};
}

}  // namespace tb::leasehold
