#pragma once
// A matter's diary document (its row of `dd_matter_meta` plus its live
// deadlines), the summary mirrored into the matter's tool records, and the
// named versions of the document. Callers hold the lock and own the
// transaction.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/deadline_diary/records/diary_detail.hpp"
#include "modules/deadline_diary/records/listing.hpp"
#include "services/app_state.hpp"

namespace tb::diary {

inline constexpr const char* kToolId = "deadline-diary";

Result<DdMatterDetail> load_diary_detail(db::Connection& c, const std::string& matter_id);
// Stores the schema version, meta and property (never the deadlines) and the
// mirror; with a sink, the mirror's change is recorded too. Answers the
// document loaded again.
Result<DdMatterDetail> save_diary_detail(db::Connection& c, const DdMatterDetail& d, SyncEventSink* sink);
// The summary kept in `matter_tool_data`: deadlines_count, meta, property,
// schema_version, every object's keys in byte order.
std::string diary_mirror_text(const DdMatterDetail& d);

Result<DiaryVersion> save_diary_version(db::Connection& c, const std::string& matter_id, const std::string& label,
                                        const std::optional<std::string>& snapshot_json);
Result<std::vector<DiaryVersion>> list_diary_versions(db::Connection& c, const std::string& matter_id);
// Restores the version's document and rewrites (or re-adds) its deadlines;
// a snapshot naming another matter than the version's is refused.
Result<DdMatterDetail> restore_diary_version(db::Connection& c, const std::string& version_id, SyncEventSink* sink);

}  // namespace tb::diary
