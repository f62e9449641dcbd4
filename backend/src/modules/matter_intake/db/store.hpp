#pragma once
// The intake documents at rest: a profile's drafts (`intake_drafts`), the
// intake kept with a matter once finalised (`intake_matter_data`, mirrored
// into the matter's tool data under "matter-intake") and labelled snapshots
// (`intake_versions`). Callers hold the database lock and own the
// transaction; nothing here opens one, so a command composes these calls
// into one atomic change.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/matter_intake/records/results.hpp"
#include "records/settings/tool_data.hpp"

namespace tb::intake {

// ---- drafts ----------------------------------------------------------------------

// Builds a blank document for a new draft id and stores it.
Result<IntakeDetail> create_intake_draft(db::Connection& c, const std::string& profile_id,
                                         const std::string& template_id, IntakeMode mode);
// Inserts the draft row ("in_progress") or updates it from the document.
// "Validation error: Draft id required" without a draft id.
Result<void> save_intake_draft(db::Connection& c, const IntakeDetail& d);
// The live draft; the database's no-row error when there is none.
Result<IntakeDetail> load_intake_draft(db::Connection& c, const std::string& draft_id);
// The profile's live, unfinalised drafts, newest change first.
Result<std::vector<IntakeDraftSummary>> list_intake_drafts(db::Connection& c, const std::string& profile_id);
Result<void> delete_intake_draft(db::Connection& c, const std::string& draft_id);
Result<void> mark_intake_draft_finalized(db::Connection& c, const std::string& draft_id,
                                         const std::string& matter_id);
// The matter a draft was finalised into, when it was.
Result<std::optional<std::string>> finalized_matter_of_draft(db::Connection& c, const std::string& draft_id);

// ---- a matter's intake -------------------------------------------------------------

// "Not found: Intake not found" when the matter has no live intake.
Result<IntakeDetail> load_intake_matter_data(db::Connection& c, const std::string& matter_id);
// Stores the document against its matter, mirrors it into the tool data and
// answers it as read back, with the mirror row for the caller's change
// record. "Validation error: matter_id required" without a matter id.
struct SavedMatterIntake {
    IntakeDetail detail;
    settings::ToolDataRecord mirror;
};
Result<SavedMatterIntake> save_intake_matter_data(db::Connection& c, const IntakeDetail& d);

// ---- versions ----------------------------------------------------------------------

Result<IntakeVersion> insert_intake_version(db::Connection& c, const std::optional<std::string>& draft_id,
                                            const std::optional<std::string>& matter_id, const std::string& label,
                                            const std::string& snapshot_json);
// By matter when given, else by draft when given, else all; newest first.
Result<std::vector<IntakeVersion>> list_intake_versions(db::Connection& c, const std::optional<std::string>& matter_id,
                                                        const std::optional<std::string>& draft_id);
// Every matter's versions and those of the drafts `profile_id` owns (deleted
// or not); newest first.
Result<std::vector<IntakeVersion>> list_intake_versions_open_to(db::Connection& c, const std::string& profile_id);
Result<IntakeVersion> read_intake_version(db::Connection& c, const std::string& version_id);

}  // namespace tb::intake
