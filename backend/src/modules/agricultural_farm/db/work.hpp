#pragma once
// What the farm tool does with the other tools: defects detected from the
// matter's search findings, the cure of a defect handed on to requisitions,
// the undertakings register and the contract for sale, and the demonstration
// sample farm.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/agricultural_farm/records/records.hpp"

namespace tb {
class SyncEventSink;
}

namespace tb::farm {

Result<AftDetectionResult> run_aft_detection(db::Connection& c, const std::string& matter_id);

// Each loads the defect or resolution within `matter_id` (another matter's
// is not found, and nothing is written) and writes through the receiving
// tool's published entry point.
Result<AftPushResult> push_aft_defect_to_rot(db::Connection& c, const std::string& matter_id,
                                             const std::string& defect_id, SyncEventSink& sink);
Result<AftPushResult> push_aft_undertaking(db::Connection& c, const std::string& matter_id,
                                           const std::string& resolution_id, SyncEventSink& sink);
Result<AftPushResult> push_aft_special_condition(db::Connection& c, const std::string& matter_id,
                                                 const std::string& resolution_id, SyncEventSink& sink);

// The sample farm, once per matter (a matter that has defects is left alone).
Result<AftMatterDetail> build_aft_sample_data(db::Connection& c, const std::string& matter_id);

}  // namespace tb::farm
