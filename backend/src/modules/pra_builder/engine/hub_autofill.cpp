#include "modules/pra_builder/engine/hub_autofill.hpp"

#include <chrono>

#include "db/app_meta.hpp"
#include "modules/pra_builder/db/store.hpp"
#include "modules/pra_builder/engine/text.hpp"
#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::pra {

int apply_hub_to_pra(MatterDetail& d, const matter::Matter& m) {
    if (!d.properties.empty()) return 0;
    const auto address = autofill::property_text(m);
    if (!address) return 0;
    const auto at = json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
    PropertyWithFolios pw;
    pw.property.id = db::new_uuid_v4();
    pw.property.matter_id = d.matter.id;
    pw.property.address = *address;
    pw.property.county = county_from_address(*address);
    pw.property.created_at = pw.property.updated_at = at;
    int touched = 1;
    touched += autofill::fill_folios(pw.folios, m, [&](const std::string& number) {
        Folio f;
        f.id = db::new_uuid_v4();
        f.property_id = pw.property.id;
        f.folio_number = number;
        f.county = pw.property.county;
        f.sort_order = static_cast<std::int32_t>(pw.folios.size());
        f.created_at = f.updated_at = at;
        return f;
    });
    d.properties.push_back(std::move(pw));
    return touched;
}

Result<int> autofill_pra_builder_detail(db::Connection& c, const std::string& matter_id, MatterDetail& d) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    const int touched = apply_hub_to_pra(d, m);
    if (touched == 0) return 0;
    TB_TRY(d, save_pra_detail(c, d));
    return touched;
}

autofill::ToolFill pra_fill_from_hub() {
    return [](db::Connection& c, const matter::Matter& m) -> Result<autofill::ToolFillResult> {
        TB_TRY(MatterDetail d, load_pra_detail(c, m.id));
        const int touched = apply_hub_to_pra(d, m);
        if (touched == 0) return autofill::ToolFillResult{};
        TB_TRY(MatterDetail stored, save_pra_detail(c, d));
        return autofill::ToolFillResult{touched, write_pra_matter_detail(stored)};
    };
}

}  // namespace tb::pra
