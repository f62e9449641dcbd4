#pragma once
// Labelled snapshots of a matter's searches document (`sdd_versions`),
// written once and never changed. Callers hold the lock.
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/searches_due_diligence/records/results.hpp"

namespace tb::sdd {

Result<SddVersion> insert_sdd_version(db::Connection& c, const std::string& matter_id, const std::string& label,
                                      const std::string& snapshot_json);
// The matter's live versions, newest first.
Result<std::vector<SddVersion>> list_sdd_versions(db::Connection& c, const std::string& matter_id);
// One live version; "Not found: Version not found" otherwise.
Result<SddVersion> read_sdd_version(db::Connection& c, const std::string& id);

}  // namespace tb::sdd
