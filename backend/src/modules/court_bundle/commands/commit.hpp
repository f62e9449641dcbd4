#pragma once
// What every write of the workspace ends with, inside the command's
// transaction: the matter stamped (for changes made on the user's behalf),
// the diary told of the filing deadline, and the tool data announced to the
// data-safety vault and the sync outbox.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/court_bundle/records/bundle.hpp"
#include "services/app_state.hpp"

namespace tb::court_bundle {

enum class Stamp { matter, none };

Result<void> commit_workspace(db::Connection& c, AppState& state, const BundleWorkspaceDetail& stored, Stamp stamp);

}  // namespace tb::court_bundle
