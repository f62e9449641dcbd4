/*
 * Gives the update-check and LibreOffice answers their JSON form; each key is spelt as its member,
 * so renaming a member changes what callers receive.
 */
#include "records/system/system.hpp"

#include "json/describe.hpp"

namespace tb::system_status {

TB_JSON_RECORD_IMPL(UpdateCheckResult, ::tb::json::RecordOptions(), TB_F(update_available), TB_F(current_version),
                    TB_F(latest_version), TB_F(release_notes), TB_F(download_url), TB_F(channel), TB_F(stub),
                    TB_F(message))

TB_JSON_RECORD_IMPL(LibreOfficeStatus, ::tb::json::RecordOptions(), TB_F(installed), TB_F(path))

}  // namespace tb::system_status
