#include "modules/pra_builder/engine/hub_autofill.hpp"

#include <chrono>

#include "db/app_meta.hpp"
#include "db/matter_marks.hpp"
#include "modules/pra_builder/db/store.hpp"
#include "modules/pra_builder/engine/text.hpp"
#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::pra {

namespace {

// The save stamps a row's `updated_at` with its transaction's time, taken
// once at the first write; a row made here takes that same reading as its
// `created_at`, so a new row never reads as changed before it was made.
json::UtcDateTime save_time(db::Connection& c) {
    std::string err;
    if (auto t = json::parse_date_time(db::mark_time(c), err)) return *t;
    return json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

}  // namespace

int apply_hub_to_pra_builder(MatterDetail& d, const matter::Matter& m) {
    return apply_hub_to_pra_builder(d, m,
                                    json::UtcDateTime::from_sys(std::chrono::time_point_cast<std::chrono::nanoseconds>(
                                        std::chrono::system_clock::now())));
}

int apply_hub_to_pra_builder(MatterDetail& d, const matter::Matter& m, const json::UtcDateTime& at) {
    // A property to put the hub's facts in is structure, not a change of its
    // own: one nothing is filled into is taken away again, so an opening shows
    // no property the record does not hold (with a new id each time).
    const bool added = d.properties.empty();
    if (added) {
        PropertyWithFolios pw;
        pw.property.id = db::new_uuid_v4();
        pw.property.matter_id = d.matter.id;
        pw.property.created_at = pw.property.updated_at = at;
        d.properties.push_back(std::move(pw));
    }
    auto& first = d.properties.front();
    auto& property = first.property;
    int touched = autofill::fill_text_if_blank(property.address, autofill::property_text(m));
    // The county the filled address names, where none is written.
    if (touched && autofill::is_blank(property.county)) property.county = county_from_address(property.address);
    if (first.folios.empty()) {
        for (const auto& number : m.case_profile.folios) {
            // A folio the registry's format refuses would refuse the whole
            // record's save, and with it every opening of the builder.
            if (autofill::is_blank(number) || !folio_number_valid(number)) continue;
            Folio f;
            f.id = db::new_uuid_v4();
            f.property_id = property.id;
            f.folio_number = number;
            f.county = property.county;
            f.sort_order = static_cast<std::int32_t>(first.folios.size());
            f.created_at = f.updated_at = at;
            first.folios.push_back(std::move(f));
            ++touched;
        }
    } else if (const auto folio = autofill::first_folio(m); folio && folio_number_valid(*folio)) {
        touched += autofill::fill_text_if_blank(first.folios.front().folio_number, folio);
    }
    if (added && touched == 0) d.properties.clear();
    if (!d.applications.empty() && m.case_profile.purchase_price) {
        auto& app = d.applications.front().application;
        if (carries_consideration(app) && autofill::absent_or_blank(app.consideration)) {
            app.consideration = hub_consideration(*m.case_profile.purchase_price);
            ++touched;
        }
    }
    return touched;
}

Result<int> autofill_pra_builder_detail(db::Connection& c, const std::string& matter_id, MatterDetail& d) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    const int touched = apply_hub_to_pra_builder(d, m, save_time(c));
    if (touched == 0) return 0;
    TB_TRY(d, save_pra_detail(c, d));
    return touched;
}

autofill::ToolFill pra_fill_from_hub() {
    return [](db::Connection& c, const matter::Matter& m) -> Result<autofill::ToolFillResult> {
        TB_TRY(MatterDetail d, load_pra_detail(c, m.id));
        const int touched = apply_hub_to_pra_builder(d, m, save_time(c));
        if (touched == 0) return autofill::ToolFillResult{};
        TB_TRY(MatterDetail stored, save_pra_detail(c, d));
        return autofill::ToolFillResult{touched, write_pra_matter_detail(stored)};
    };
}

}  // namespace tb::pra
