#pragma once
// A call of any registered command with arguments made up from what the
// program itself says of the command: its argument keys from the registry,
// and the type of each value from the dispatcher's own refusal of the one
// tried before ("missing required key k", "invalid type: null, expected
// struct Invoice") and, for a record, the record catalogue. Every value is
// the smallest of its type ("", 0, false, an empty list or map, none, an
// enumeration's first variant, a record of such members), except that a key
// naming an id (`id`, `*Id`) and a record member naming another row
// (`*_id`) hold the id `id_for` gives for that key, and a list of ids
// (`*Ids`, `*_ids`) holds it once. A record's own `id` stays "" (a new
// record). An argument the command may go without is left out, or, with
// `every_argument`, given the smallest value of its type as well (a path
// that only a given value takes is then taken). The arguments in `given`
// (a label, say) are sent as they are, the others made.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/dispatch.hpp"
#include "services/app_state.hpp"

namespace tb::json {
struct RecordMeta;
}

namespace tbtest {

struct MadeCall {
    nlohmann::json args = nlohmann::json::object();
    // The record each argument holding one was made as.
    std::map<std::string, const tb::json::RecordMeta*> records;
    // The command's own answer once the arguments were taken; none when
    // they could not be made (then `unmade` holds the last refusal).
    std::optional<tb::Answer> answer;
    std::string unmade;
};

// Whether an argument key names one row or a list of rows.
bool names_an_id(const std::string& key);

using IdFor = std::function<std::string(const std::string& key)>;
MadeCall call_with_made_arguments(tb::AppState& state, const std::string& command, const IdFor& id_for,
                                  bool every_argument = false, const nlohmann::json& given = nlohmann::json::object());

// A record of `record`'s members made as the arguments above make one.
nlohmann::json made_record(const tb::json::RecordMeta& record, const IdFor& id_for);

}  // namespace tbtest
