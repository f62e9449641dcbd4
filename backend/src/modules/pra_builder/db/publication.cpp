/*
 * Reads the builder's tables and turns them into facts for other tools. The first live property by
 * sort order speaks for the matter, and the lodged date becomes a single dated fact. Deleted
 * properties, folios and applications are left out, and a matter with nothing to offer gives an
 * empty result, not an error.
 */
#include "modules/pra_builder/db/publication.hpp"

#include "base/iso_date.hpp"
#include "db/row_readers.hpp"

namespace tb::pra {

Result<std::optional<published::RegistryFacts>> publish_registry(db::Connection& c, const std::string& matter_id) {
    struct Property {
        std::string id;
        std::string address;
        std::optional<std::string> county;
    };
    TB_TRY(auto first, c.query_opt<Property>(
                           "SELECT id, address, county FROM pra_properties WHERE matter_id = ?1 AND deleted_at IS NULL "
                           "ORDER BY sort_order LIMIT 1",
                           [](const db::Row& r) { return Property{r.text(0), r.text(1), r.opt_text(2)}; }, matter_id));
    // Without a live property the answer is empty even if an application holds a consideration.
    if (!first) return std::optional<published::RegistryFacts>{};
    published::RegistryFacts f;
    // Address and county are moved out here, but the id is left in place because the folio query
    // still needs it.
    f.property_address = std::move(first->address);
    f.county = std::move(first->county);
    TB_TRY(f.folios, c.query_all<std::string>(
                         "SELECT folio_number FROM pra_folios WHERE property_id = ?1 AND deleted_at IS NULL "
                         "ORDER BY sort_order",
                         [](const db::Row& r) { return r.text(0); }, first->id));
    // The consideration is a courtesy: an application that cannot be read
    // leaves it out.
    auto typed = c.query_opt<std::optional<std::string>>(
        "SELECT consideration FROM pra_applications WHERE matter_id = ?1 AND deleted_at IS NULL "
        "ORDER BY sort_order LIMIT 1",
        [](const db::Row& r) { return r.opt_text(0); }, matter_id);
    // A failed read, a missing row and a NULL column all end with no consideration, while the
    // property and folios are still returned.
    if (typed.ok() && typed.value()) f.consideration = *typed.value();
    return std::optional<published::RegistryFacts>(std::move(f));
}

published::DatedFacts registry_dated_facts_of(const std::optional<std::string>& lodged) {
    published::DatedFacts out;
    if (!lodged || lodged->empty()) return out;
    // Set as soon as there is stored text, before its date is parsed.
    out.listed = true;
    // These values are positional and must follow the field order of the fact's type.
    out.facts.push_back({"pra:lodged", "lodged_date", dates::leading_iso_date(*lodged), "PRA lodged",
                         "Synced from Land Registry Application Builder lodged date.", "registration",
                         published::FactPriority::high, published::FactRisk::medium, false});
    return out;
}

Result<published::DatedFacts> read_registry_dated_facts(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto lodged, db::read_optional<std::optional<std::string>>(
                            c, "SELECT lodged_date FROM pra_matter_meta WHERE matter_id = ?1",
                            [](const db::Row& r) { return db::col_opt_text(r, 0); }, matter_id));
    // Folds a missing meta row and a NULL date into the same "not lodged" case.
    return registry_dated_facts_of(lodged ? *lodged : std::nullopt);
}

// The bound is inclusive, so a matter stamped exactly at `since` is reported. Only the meta row's
// time is tested: a changed property shows up here only if that time moves too.
Result<std::vector<std::string>> registry_changed_since(db::Connection& c, std::string_view since) {
    return published::matter_ids(c, "SELECT matter_id FROM pra_matter_meta WHERE updated_at >= ?1", since);
}

}  // namespace tb::pra
