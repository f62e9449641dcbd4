#pragma once
// The demonstration pack: a worked example of a fictional firm, eleven
// demonstration matters "DEMO-01" to "DEMO-11" with their tools attached and
// each tool's own sample data, and the firm's house-style letter shell.
// Afterwards everything is ordinary data: the matters are normal matters.
//
// A demonstration matter is one the pack made: the load marks each matter it
// creates ("demonstration_matters"), and only marked matters are brought back
// by a later load, counted by the status and archived by a reset. A matter a
// user made keeps its own life whatever its reference.
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/showcase/showcase.hpp"
#include "services/app_state.hpp"

namespace tb::showcase {


// The pack, read from the data file the program carries.
Result<DemoPack> demo_pack();

// The eleven demonstration matters' definitions, DEMO-01 to DEMO-11 in load
// order: a fresh list on every call.
Result<std::vector<DemoMatterSpec>> demo_matter_specs();

// Loads the pack, or applies it again: matters missing are created, matters
// present are brought back to their definitions (tools the user attached
// stay). A tool without sample data, or not part of this installation, is
// passed over; a sample loader, a document, one of the firm's templates or
// the letter shell that fails is listed in `errors` and the rest still loads.
// Anything else that fails (finding, creating or updating a matter or its
// client) stops the load there: that matter keeps nothing, the matters
// before it stand, and a later load finishes the rest.
//
// It takes the writer in short pieces of its own (each of the firm's
// templates, the letter shell, each matter with its samples, each document),
// never for the whole load; the documents' office-suite conversions run
// ahead, with the writer free. Called without the writer held.
//
// Into a folder that holds a real firm (real_firm_in_folder) it loads only
// once the caller confirms it (`confirmed`): the pack's templates carry the
// demonstration firm's letterhead, which would then head the real firm's
// letters. Without the confirmation it writes nothing and answers a
// Validation error naming what the load would add.
Result<ShowcaseLoadReport> load_demo_pack(AppState& state, bool confirmed);

// The real firm the folder holds, or none.
Result<std::optional<RealFirmInFolder>> real_firm_in_folder(db::Connection& c);

// Where the load may be held open by a test: a tool's sample made ahead on a
// reader, not yet stored.
inline constexpr const char* kSampleMadeHold = "showcase.sample_made";

Result<ShowcaseStatus> read_showcase_status(db::Connection& c);

// How many of the matter's current, live files are the pack's documents
// (their notes begin "firm_template:").
Result<std::int64_t> count_firm_template_files(db::Connection& c, const std::string& matter_id);

// Archives every demonstration matter (activity "case_archived"); clients,
// tool data and files stay. Answers how many were archived.
Result<std::uint64_t> archive_demo_matters(db::Connection& c, AppState& state);

}  // namespace tb::showcase
