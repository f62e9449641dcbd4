#pragma once
// The requisitions document at rest: its payload in `rot_matter_data` and its
// search results in `rot_search_results`. Callers hold the lock and own the
// transaction (every command that writes runs in one).
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"

namespace tb::rot {

// The matter's document, rebuilt in a fixed order: the stored payload (or a
// new document, not stored), the standard catalogue, the mortgage lender's
// pack, the refresh of the standard items, then the live search results.
// A matter that is missing or deleted fails with the matter read's error.
Result<RotMatterDetail> load_rot_detail(db::Connection& c, const std::string& matter_id);

// Stores the payload and upserts every search result in the list (rows not
// in the list stay), then answers the document as loaded again.
Result<RotMatterDetail> save_rot_detail(db::Connection& c, RotMatterDetail d);

// Inserts the result or updates the row with its id. A row of that id that
// belongs to another matter is refused: a result is only ever written within
// its own matter.
Result<RotSearchResult> upsert_rot_search_result(db::Connection& c, const std::string& matter_id,
                                                 const RotSearchResult& r);

// The matter's live search results by sort order, then creation time.
Result<std::vector<RotSearchResult>> list_rot_search_results(db::Connection& c, const std::string& matter_id);

}  // namespace tb::rot
