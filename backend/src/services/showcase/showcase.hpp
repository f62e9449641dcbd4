#pragma once
// The demonstration pack: a worked example of a fictional firm, eleven
// demonstration matters "DEMO-01" to "DEMO-11" with their tools attached and
// each tool's own sample data, and the firm's house-style letter shell.
// Afterwards everything is ordinary data: the matters are normal matters.
//
// Demonstration rows carry no flag: a demonstration matter is any live matter
// whose reference begins with "DEMO-" (byte for byte, case included), also one
// that a user created with such a reference.
#include <cstdint>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/showcase/showcase.hpp"
#include "services/app_state.hpp"

namespace tb::showcase {

bool is_demo_reference(std::string_view reference);

// The pack's matter definitions, read from the data file the program carries.
Result<DemoPack> demo_pack();

// Loads the pack, or applies it again: matters missing are created, matters
// present are brought back to their definitions (tools the user attached
// stay). A tool without sample data, or not part of this installation, is
// passed over; a sample loader or the letter shell that fails is listed in
// `errors` and the rest still loads. Anything else that fails (finding,
// creating or updating a matter or its client) fails the whole load. The
// caller runs it in one transaction.
Result<ShowcaseLoadReport> load_demo_pack(db::Connection& c, AppState& state);

Result<ShowcaseStatus> read_showcase_status(db::Connection& c);

// Archives every demonstration matter (activity "case_archived"); clients,
// tool data and files stay. Answers how many were archived.
Result<std::uint64_t> archive_demo_matters(db::Connection& c, AppState& state);

}  // namespace tb::showcase
