#include "modules/stamp_duty/db/publication.hpp"

#include "services/published/stored_json.hpp"

namespace tb::stamp_duty {

namespace {

using published::stored::Json;
using published::stored::member;
using published::stored::number;
using published::stored::text;

Result<Json> parsed(std::string_view stored_text) {
    if (auto v = published::stored::parse(stored_text)) return std::move(*v);
    return AppError::serialization("The stamp duty document does not read as JSON");
}

bool is_primary(const Json& scenario) {
    const Json& p = member(scenario, "is_primary");
    return p.is_boolean() && p.get<bool>();
}

// Any row of the matter, live or not: the document is the matter's one row.
Result<std::optional<std::string>> stored_text(db::Connection& c, const std::string& matter_id) {
    return c.scalar_text("SELECT data_json FROM sd_matter_data WHERE matter_id = ?1", matter_id);
}

}  // namespace

Result<published::DutyFacts> duty_facts_of(std::string_view stored_text_in) {
    TB_TRY(Json doc, parsed(stored_text_in));
    published::DutyFacts f;
    const Json& scenarios = member(doc, "scenarios");
    if (scenarios.is_array())
        for (const auto& s : scenarios)
            if (is_primary(s)) {
                // Only the first scenario marked primary counts, calculated or not.
                f.total_duty = number(member(s, "result"), "total_duty");
                f.consideration = number(member(s, "input"), "consideration");
                break;
            }
    f.execution_date = text(member(doc, "meta"), "execution_date");
    const Json& properties = member(doc, "properties");
    if (properties.is_array() && !properties.empty()) f.property_address = text(properties.front(), "address");
    return f;
}

Result<published::DatedFacts> duty_dated_facts_of(std::string_view stored_text_in) {
    TB_TRY(Json doc, parsed(stored_text_in));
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
    if (!chosen->is_object() || !chosen->contains("result")) return out;
    out.listed = true;
    const Json& result = (*chosen)["result"];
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
    TB_TRY(auto text_in, stored_text(c, matter_id));
    if (!text_in) return std::optional<published::DutyFacts>{};
    TB_TRY(published::DutyFacts f, duty_facts_of(*text_in));
    return std::optional<published::DutyFacts>(std::move(f));
}

Result<published::DatedFacts> read_duty_dated_facts(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto text_in, stored_text(c, matter_id));
    if (!text_in) return published::DatedFacts{};
    return duty_dated_facts_of(*text_in);
}

Result<std::vector<std::string>> duty_changed_since(db::Connection& c, std::string_view since) {
    return published::matter_ids(
        c, "SELECT matter_id FROM sd_matter_data WHERE updated_at >= ?1 OR deleted_at >= ?1", since);
}

}  // namespace tb::stamp_duty
