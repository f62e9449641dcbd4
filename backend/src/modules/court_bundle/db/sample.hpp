#pragma once
// The worked example an empty workspace can be filled with: a judicial
// review bundle of four documents for a judicial review matter, else one
// document on the template that suits the matter's type.
#include <chrono>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/court_bundle/records/bundle.hpp"

namespace tb::court_bundle {

// Saves the sample (hearing six weeks and filing deadline four weeks after
// `today`) unless some bundle already holds an item; answers the workspace.
Result<BundleWorkspaceDetail> load_bundle_sample_data(db::Connection& c, const std::string& matter_id,
                                                      std::chrono::sys_days today);

// The same sample made ahead on a connection that only reads, its index
// settled (the slow part), and stored afterwards in a short write. Storing
// it stores nothing, and answers "The matter or its court bundle changed
// while the sample was being made; nothing was stored. Load the sample
// again.", when the matter or its workspace changed since it was read.
struct PreparedBundleSample {
    std::string matter_id;
    std::string stamp;                            // what it was read from
    BundleWorkspaceDetail workspace;              // the workspace as read
    std::optional<BundleWorkspaceDetail> sample;  // none: some bundle holds an item already
};
Result<PreparedBundleSample> prepare_bundle_sample(db::Connection& reader, const std::string& matter_id,
                                                   std::chrono::sys_days today);
Result<BundleWorkspaceDetail> store_bundle_sample(db::Connection& c, const PreparedBundleSample& p);
std::chrono::sys_days utc_today();

}  // namespace tb::court_bundle
