#pragma once
// The worked example an empty workspace can be filled with: a judicial
// review bundle of four documents for a judicial review matter, else one
// document on the template that suits the matter's type.
#include <chrono>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/court_bundle/records/bundle.hpp"

namespace tb::court_bundle {

// Saves the sample (hearing six weeks and filing deadline four weeks after
// `today`) unless some bundle already holds an item; answers the workspace.
Result<BundleWorkspaceDetail> load_bundle_sample_data(db::Connection& c, const std::string& matter_id,
                                                      std::chrono::sys_days today);
std::chrono::sys_days utc_today();

}  // namespace tb::court_bundle
