#pragma once
// The version saves of a matter's work, as the program names them, called
// the way the page calls them: for the tests that hold every one of them to
// what sync and the hand-off import do with the rows they write.
#include <cstdint>
#include <string>
#include <vector>

#include "lib/dispatch.hpp"
#include "services/app_state.hpp"

namespace tbtest {

// The commands that save a version of a matter's work, found by their names
// in the registry: "<tool>_save_version" and "<tool>_save_draft_version" (a
// template's own versions, "<tool>_save_template_version", are the firm's).
std::vector<std::string> matter_version_commands();

// A matter on `s` with every tool the program has attached and each tool's
// sample work loaded (the master signed in); answers its id.
std::string matter_with_every_tool(tb::AppState& s, const std::string& title);

// `command` saving a version of `matter_id` labelled `label`, its other
// arguments made from what the program says of the command
// (support/made_arguments.hpp).
tb::Answer save_version(tb::AppState& s, const std::string& command, const std::string& matter_id,
                        const std::string& label);

// How many times `text` stands in the database's texts (every table's text columns).
std::int64_t times_stored(tb::AppState& s, const std::string& text);

}  // namespace tbtest
