#pragma once
// Rows that a save through their tool would refuse, as they might arrive
// with a matter from another installation (a hand-off package, the sync
// folder's copy). Each case changes one row of one tool's work, or the JSON
// document the row stores, and makes the same change through the tool's own
// save on a matter of the receiving installation, so that the refusal of
// the arriving row is held to the save's own words.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/app_state.hpp"

namespace tbtest::refused_rows {

using nlohmann::json;

// A matter holding the sample work of every tool the cases change, its
// time entry billed on an invoice; answers its id.
std::string worked_matter(tb::AppState& s, const std::string& title);

struct Case {
    std::string name;
    std::string tool_id;
    std::string table;
    std::string stored_json;  // empty: `change` is made to the row; else to the document the row stores there
    // Made to the first of the rows (or stored documents) it can be made to;
    // false when it finds none.
    std::function<bool(json&)> change;
    std::string save;      // the save command that takes the record
    std::string argument;  // its argument holding the record
    // The record that save takes, as `read` answers it for the matter.
    std::function<json(tb::AppState&, const std::string& matter_id)> read;
    // The save's arguments from the changed record, where they are more
    // than the record under `argument` (any other argument is null).
    std::function<json(const json& record, const std::string& matter_id)> arguments = {};
};
const std::vector<Case>& cases();

// The tool's work document (a package's or sync copy's "tool-data" entry)
// with the case's change made; answers the name by which the refusal
// names the changed row.
std::string change_work(const Case& c, json& work);

// The refusal the tool's own save gives for the same change on the matter
// here, in the words the arrival's refusal ends with (those after the
// dispatcher's "invalid args ..." or the error's kind).
std::string save_refusal(tb::AppState& s, const Case& c, const std::string& matter_id);

// The number of matters and of rows of every table the cases change.
std::string counts(tb::AppState& s);

}  // namespace tbtest::refused_rows
