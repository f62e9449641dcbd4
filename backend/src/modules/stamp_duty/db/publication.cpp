#include "modules/stamp_duty/db/publication.hpp"

#include "json/json.hpp"
#include "modules/stamp_duty/engine/calculate.hpp"
#include "services/published/stored_json.hpp"

namespace tb::stamp_duty {

namespace {

using published::stored::Json;
using published::stored::member;
using published::stored::number;
using published::stored::text;

constexpr const char* kWhat = "stamp duty document";
// Any row of the matter, live or not: the document is the matter's one row.
constexpr const char* kDocument = "SELECT data_json FROM sd_matter_data WHERE matter_id = ?1";

bool is_primary(const Json& scenario) {
    const Json& p = member(scenario, "is_primary");
    return p.is_boolean() && p.get<bool>();
}

// The scenario's result as the workspace shows it: worked out from its
// input at the deed's execution date, as every opening of the document
// does. A document stored before its result was worked out (filled from the
// case hub on opening, or carried from an older copy) so offers the figure
// on the screen, not none. An input that does not read keeps the result
// stored with it; a deed whose date the rates are not held for offers none.
Json shown_result(const Json& doc, const Json& scenario) {
    auto input = json::from_value<CalculationInput>(member(scenario, "input"));
    if (!input.ok()) return member(scenario, "result");
    const auto executed = text(member(doc, "meta"), "execution_date");
    if (rates_refusal(input.value(), executed)) return Json();
    return json::to_value(calculate_stamp_duty(input.value(), executed));
}

}  // namespace

Result<published::DutyFacts> duty_facts_of(std::string_view stored_text_in) {
    TB_TRY(Json doc, published::stored::parse_document(stored_text_in, kWhat));
    published::DutyFacts f;
    const Json& scenarios = member(doc, "scenarios");
    if (scenarios.is_array())
        for (const auto& s : scenarios)
            if (is_primary(s)) {
                // Only the first scenario marked primary counts.
                const Json result = shown_result(doc, s);
                f.total_duty = number(result, "total_duty");
                f.payment_deadline = text(result, "payment_deadline");
                f.consideration = number(member(s, "input"), "consideration");
                break;
            }
    f.execution_date = text(member(doc, "meta"), "execution_date");
    const Json& properties = member(doc, "properties");
    if (properties.is_array() && !properties.empty()) f.property_address = text(properties.front(), "address");
    return f;
}

Result<published::DatedFacts> duty_dated_facts_of(std::string_view stored_text_in) {
    TB_TRY(Json doc, published::stored::parse_document(stored_text_in, kWhat));
    published::DatedFacts out;
    const Json& scenarios = member(doc, "scenarios");
    if (!scenarios.is_array() || scenarios.empty()) return out;
    // The primary scenario, else the first.
    const Json* chosen = &scenarios[0];
    for (const auto& s : scenarios)
        if (s.is_object() && is_primary(s)) {
            chosen = &s;
            break;
        }
    // A scenario stored without its "result" is one written with "result":
    // null: both read as not yet worked out, and the deadlines come from its
    // input at the execution date all the same, as the workspace shows them.
    if (!chosen->is_object()) return out;
    out.listed = true;
    const Json result = shown_result(doc, *chosen);
    const std::string prefix = "Synced from Stamp Duty calculator: ";
    if (auto filing = text(result, "filing_deadline"))
        out.facts.push_back({"stamp:filing", "filing_deadline", filing, "Stamp duty filing deadline",
                             prefix + "Stamp duty filing deadline", "stamp_duty", published::FactPriority::critical,
                             published::FactRisk::critical, true});
    if (auto payment = text(result, "payment_deadline"))
        out.facts.push_back({"stamp:payment", "payment_deadline", payment, "Stamp duty payment deadline",
                             prefix + "Stamp duty payment deadline", "stamp_duty", published::FactPriority::critical,
                             published::FactRisk::critical, true});
    return out;
}

Result<std::optional<published::DutyFacts>> publish_duty(db::Connection& c, const std::string& matter_id) {
    return published::stored::from_document<published::DutyFacts>(c, kDocument, matter_id, duty_facts_of);
}

Result<published::DatedFacts> read_duty_dated_facts(db::Connection& c, const std::string& matter_id) {
    return published::stored::dated_facts_from(c, kDocument, matter_id, duty_dated_facts_of);
}

Result<std::vector<std::string>> duty_changed_since(db::Connection& c, std::string_view since) {
    return published::matters_changed_in(c, "sd_matter_data", since);
}

}  // namespace tb::stamp_duty
