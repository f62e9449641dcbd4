#include "modules/matter_intake/db/publication.hpp"

#include "services/published/key_dates.hpp"
#include "services/published/stored_json.hpp"

namespace tb::intake {

Result<published::DatedFacts> intake_dated_facts_of(std::string_view stored_text) {
    TB_TRY(auto doc, published::stored::parse_document(stored_text, "intake document"));
    published::DatedFacts out;
    const auto& dates = published::stored::at(doc, "/dates");
    if (!dates.is_object() || dates.empty()) return out;
    out.listed = true;
    for (const auto& row : published::key_date_fields()) {
        auto value = published::stored::text(dates, row.field);
        if (!value || value->empty()) continue;
        const std::string field = row.field;
        out.facts.push_back({"intake:" + field, field, value, std::string(row.label) + " (Matter Intake)",
                             std::string("Synced from Matter Intake key date: ") + row.label, "key_dates",
                             row.pressing ? published::FactPriority::high : published::FactPriority::normal,
                             published::FactRisk::medium, field == "completion"});
    }
    return out;
}

Result<published::DatedFacts> read_intake_dated_facts(db::Connection& c, const std::string& matter_id) {
    return published::stored::dated_facts_from(
        c, "SELECT data_json FROM intake_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL", matter_id,
        intake_dated_facts_of);
}

Result<std::vector<std::string>> intake_changed_since(db::Connection& c, std::string_view since) {
    return published::matters_changed_in(c, "intake_matter_data", since);
}

}  // namespace tb::intake

namespace tb::intake {

namespace {

// Read from the stored text as other tools' publishers read theirs: a
// document that the intake's own editor could no longer open (an older or
// partly written one) still offers what it holds, and a member that is
// missing or of another JSON type is simply not offered.
Result<published::IntakeContextFacts> intake_context_facts_of(std::string_view stored_text) {
    TB_TRY(auto doc, published::stored::parse_document(stored_text, "intake document"));
    namespace s = published::stored;
    published::IntakeContextFacts f;
    f.first_client = s::text_at(doc, "/clients/0/display_name");
    const auto& property = s::member(doc, "property");
    f.property_address = s::text(property, "address");
    f.purchase_price = s::number(property, "purchase_price_eur");
    f.folios = s::texts(s::member(property, "folios"));
    return f;
}

}  // namespace

Result<std::optional<published::IntakeContextFacts>> publish_intake_context(db::Connection& c,
                                                                           const std::string& matter_id) {
    return published::stored::from_document<published::IntakeContextFacts>(
        c, "SELECT data_json FROM intake_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL", matter_id,
        intake_context_facts_of);
}

}  // namespace tb::intake
