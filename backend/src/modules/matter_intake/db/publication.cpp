#include "modules/matter_intake/db/publication.hpp"

#include "modules/matter_intake/db/store.hpp"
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

Result<std::optional<published::IntakeContextFacts>> publish_intake_context(db::Connection& c,
                                                                           const std::string& matter_id) {
    auto stored = load_intake_matter_data(c, matter_id);
    if (!stored.ok()) {
        if (stored.error().kind() == AppError::Kind::NotFound) return std::optional<published::IntakeContextFacts>{};
        return std::move(stored).error();
    }
    const IntakeDetail& d = stored.value();
    published::IntakeContextFacts f;
    for (const auto& client : d.clients) f.clients.push_back(client.display_name);
    if (d.property) {
        f.property_address = d.property->address;
        f.purchase_price = d.property->purchase_price_eur;
        f.folios = d.property->folios;
    }
    return std::optional(std::move(f));
}

}  // namespace tb::intake
