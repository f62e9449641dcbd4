#pragma once
// The tool's side tables: saved versions, the export log, the settings row,
// the chase log and the library of common replies; and the per-matter export
// folder. Callers hold the lock and own the transaction.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/requisitions_on_title/records/history.hpp"
#include "modules/requisitions_on_title/records/library.hpp"

namespace tb::rot {

// ---- versions
Result<RotVersion> insert_rot_version(db::Connection& c, const std::string& matter_id, const std::string& label,
                                      const std::string& snapshot_json);
// Live versions of the matter, newest first.
Result<std::vector<RotVersion>> list_rot_versions(db::Connection& c, const std::string& matter_id);
// A live version; "Not found: Version not found" when there is none.
Result<RotVersion> get_rot_version(db::Connection& c, const std::string& version_id);

// ---- exports
Result<void> insert_rot_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                               const std::string& file_path, const std::optional<std::string>& manifest_json);
// "requisitions-on-title_<first 40 characters of the title, made safe>_<matter id>"
// under the base folder (or "exports" in the data folder), created.
Result<std::filesystem::path> rot_export_dir(const std::filesystem::path& data_dir,
                                             const std::optional<std::string>& base, const std::string& matter_id,
                                             const std::string& title);

// ---- settings
// The row 'default', or the built-in settings when there is none.
Result<RotSettings> read_rot_settings(db::Connection& c);
// Writes the row with `updated_at` now and answers it read back.
Result<RotSettings> write_rot_settings(db::Connection& c, const RotSettings& s);

// ---- chase log
Result<RotChaseLogEntry> insert_rot_chase_entry(db::Connection& c, const std::string& matter_id,
                                                const std::string& chase_type, const std::optional<std::string>& notes,
                                                const std::optional<std::string>& sent_to,
                                                const std::optional<std::string>& sent_at);
// Live entries of the matter, newest first.
Result<std::vector<RotChaseLogEntry>> list_rot_chase_log(db::Connection& c, const std::string& matter_id);

// ---- common replies
// Live replies by sort order, then title.
Result<std::vector<RotCommonReply>> list_rot_common_replies(db::Connection& c);
// Updates the live row with the reply's id or inserts it, and answers the
// live entry; the id of a deleted reply is refused with nothing written.
Result<RotCommonReply> upsert_rot_common_reply(db::Connection& c, const RotCommonReply& reply);
// Soft-deletes the live reply; answers whether there was one.
Result<bool> delete_rot_common_reply(db::Connection& c, const std::string& id);

}  // namespace tb::rot
