#include "modules/pra_builder/db/completion_facts.hpp"

#include "modules/pra_builder/db/store.hpp"
#include "modules/pra_builder/tool_id.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::pra {

namespace {
// The consideration as typed ("€350,000"): its digits and full stops read
// as a number; anything else gives 0, so no comparison.
double consideration_amount(const std::optional<std::string>& text) {
    if (!text) return 0;
    std::string digits;
    for (char ch : *text)
        if ((ch >= '0' && ch <= '9') || ch == '.') digits += ch;
    if (digits.empty() || digits.find('.') != digits.rfind('.') || digits == ".") return 0;
    try {
        return std::stod(digits);
    } catch (...) {
        return 0;
    }
}
}  // namespace

Result<completion::ReadinessFacts> read_readiness_facts(db::Connection& c, const std::string& matter_id) {
    // Every matter the builder opened has its meta row and a first blank
    // application: the application is under way once its record has been
    // saved (the row's time moves past its creation) or a property entered.
    completion::ReadinessFacts f;
    TB_TRY(auto properties, c.scalar_int("SELECT COUNT(*) FROM pra_properties WHERE matter_id = ?1 AND deleted_at IS NULL",
                                         matter_id));
    TB_TRY(auto saved, c.scalar_int("SELECT COUNT(*) FROM pra_matter_meta WHERE matter_id = ?1 AND updated_at <> created_at",
                                    matter_id));
    f.document_present = properties > 0 || saved > 0;
    return f;
}

Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out) {
    TB_TRY_VOID(ensure_pra_meta(c, m.id));
    TB_TRY(MatterDetail d, load_pra_detail(c, m.id));
    std::optional<std::string> address, folio;
    if (!d.properties.empty()) {
        address = d.properties.front().property.address;
        if (!d.properties.front().folios.empty()) folio = d.properties.front().folios.front().folio_number;
    }
    out.compare_text_fact("property_address", "Property address", autofill::property_text(m), address);
    double price = d.applications.empty() ? 0 : consideration_amount(d.applications.front().application.consideration);
    out.compare_price_fact(m.case_profile.purchase_price, price);
    std::optional<std::string> hub_folio;
    if (!m.case_profile.folios.empty()) hub_folio = m.case_profile.folios.front();
    out.compare_text_fact("folio_number", "Folio number", hub_folio, folio);
    return {};
}

}  // namespace tb::pra
