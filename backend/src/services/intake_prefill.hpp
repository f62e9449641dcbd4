#pragma once
// Pre-filling a new matter's tool documents from what its intake gathered.
// The facts are handed over in this neutral form; each tool registers its own
// rule (through its `ToolPlugin`), and finalising an intake runs the rules of
// the matter's tools in the matter's tool order.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::prefill {

struct IntakeProperty {
    std::string address;
    std::optional<std::string> county;
    std::vector<std::string> folios;
    std::optional<double> purchase_price_eur;
    bool is_leasehold = false;
    bool is_commercial = false;
};

struct IntakeFacts {
    std::optional<IntakeProperty> property;
    std::vector<std::string> client_names;       // display names, in intake order
    std::optional<std::string> completion_date;  // "%Y-%m-%d"
};

// Loads the tool's document of the matter, fills what the facts give (only
// what the document does not hold yet, unless the tool says otherwise),
// saves it and answers the stored document as JSON.
using Apply = std::function<Result<std::string>(db::Connection&, const IntakeFacts&, const std::string& matter_id)>;

struct IntakePrefillRule {
    std::string tool_id;
    std::vector<std::string> fields;  // what the rule fills, as the finalise manifest lists it
    Apply apply;                      // none: the tool takes its facts from the hub instead
};

void register_intake_prefill(IntakePrefillRule rule);
// The rule of this tool, or none when it has none.
std::optional<IntakePrefillRule> find_intake_prefill(std::string_view tool_id);

}  // namespace tb::prefill
