#pragma once
// What the tool takes in from the matter and its other tools: the context
// entries per source and their application, the detection run over the
// searches tool's findings, and the demonstration sample.
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/title_defects_resolver/records/tdr_records.hpp"

namespace tb::title {

Result<std::vector<MatterContextImport>> get_tdr_matter_context(db::Connection& c, const std::string& matter_id);
Result<TdrMatterDetail> apply_tdr_context(db::Connection& c, const std::string& matter_id,
                                          const MatterContextImport& import);
Result<DetectionResult> run_tdr_detection(db::Connection& c, const std::string& matter_id);
Result<TdrMatterDetail> build_tdr_sample_data(db::Connection& c, const std::string& matter_id);

}  // namespace tb::title
