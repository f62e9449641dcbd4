#pragma once
// Writing the worked example into a matter whose searches document has no
// property address yet; the demonstration pack uses it for every matter
// that lists the searches tool. Callers hold the lock and own the transaction.
#include <string>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/searches_due_diligence/records/detail.hpp"

namespace tb::sdd {

struct SampleLoad {
    SddDetail detail;
    bool written = false;  // false: the document had an address and is answered as it is
};

// Seeds the settings row and the library first (a library whose seeded
// entries were all deleted gets them back).
Result<SampleLoad> load_sdd_sample_data(db::Connection& c, const std::string& matter_id);

// The demonstration pack's loader: the same sample, nothing answered and the
// matter's own stamp left alone.
Result<void> load_sdd_demonstration_sample(db::Connection& c, const std::string& matter_id);

}  // namespace tb::sdd
