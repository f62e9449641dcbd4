#pragma once
// Files attached to a matter's searches, to one search or one finding
// (`sdd_attachments`); by default the file is also filed among the matter's
// documents. Callers hold the lock and own the transaction.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/searches_due_diligence/records/results.hpp"
#include "records/matter/matter.hpp"

namespace tb::sdd {

struct AttachRequest {
    std::string matter_id;
    std::string source_path;
    std::optional<std::string> search_key;
    std::optional<std::string> finding_id;
    std::optional<std::string> notes;
    bool archive = true;
    std::optional<std::string> profile_id;
};

// The name the attachment is listed under: the path's last component, else "attachment".
std::string attachment_file_name(const std::string& source_path);

// `filed` receives the matter document made for an archived file as soon as
// it exists, also when a later step fails: the caller removes its copy then.
Result<SddAttachment> add_sdd_attachment(db::Connection& c, const std::filesystem::path& data_dir,
                                         const AttachRequest& request, std::optional<matter::MatterFile>& filed);
// The matter's live attachments, newest first.
Result<std::vector<SddAttachment>> list_sdd_attachment_rows(db::Connection& c, const std::string& matter_id);
// Answers the matter of the row marked deleted, or none when no row has the id.
Result<std::optional<std::string>> soft_delete_sdd_attachment(db::Connection& c, const std::string& id);

}  // namespace tb::sdd
