#pragma once
// What every write of the workspace ends with, inside the command's
// transaction: the diary told of the filing deadline, and the tool data
// announced to the data-safety vault and the sync outbox.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/court_bundle/records/bundle.hpp"
#include "services/app_state.hpp"

namespace tb::court_bundle {

Result<void> commit_workspace(db::Connection& c, AppState& state, const BundleWorkspaceDetail& stored);

}  // namespace tb::court_bundle
