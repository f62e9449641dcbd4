/*
 * Changes an estate document in memory from three sources: the matter hub, an intake, and a
 * built-in sample. The hub and intake paths return a count of what they changed. The hub path may
 * fill an existing property asset, while the intake path adds one only to an estate with no
 * assets; both build new ones through the same helper. The sample path overwrites instead of
 * filling gaps. Nothing here stores the document or refreshes its calculation, so a caller has to
 * recalculate before saving.
 */
#include "modules/inheritance_tax/engine/fill.hpp"

#include "db/app_meta.hpp"
#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::inheritance {

namespace {

// The pointer is into `d.assets` and dies when that vector grows. Later property assets are never
// reached, so the hub fills one property per estate.
EstateAsset* first_property(InheritanceTaxDetail& d) {
    for (auto& a : d.assets)
        if (a.asset_type == AssetType::property) return &a;
    return nullptr;
}

// Value stays 0 and the description empty, so `has_estate_entries` does not count such an asset
// until one of them is filled, even when it carries a folio.
EstateAsset new_property_asset(std::optional<std::string> folio) {
    EstateAsset a;
    a.id = db::new_uuid_v4();
    a.asset_type = AssetType::property;
    a.folio_number = std::move(folio);
    a.jurisdiction = "Ireland";
    return a;
}

}  // namespace

int apply_hub_to_inheritance_tax(InheritanceTaxDetail& d, const matter::Matter& m, bool stored) {
    const auto& cp = m.case_profile;
    // The client of an estate is most often its executor, not the deceased:
    // the client's name stands in only for a name nobody has typed yet.
    int touched = autofill::fill_text_if_blank(d.deceased.full_name, m.client_name);
    EstateAsset* property = first_property(d);
    // A null property here means the document has no property asset at all; a stored document then
    // falls through to the early return with only the name counted.
    if (!property && !stored) {
        d.assets.push_back(new_property_asset(cp.folios.empty() ? std::nullopt : std::optional(cp.folios.front())));
        // Taken after the push, as growing the vector may move every asset.
        property = &d.assets.back();
        // The new asset counts as one change, and its description and value are counted again
        // below when they are filled.
        ++touched;
    }
    if (!property) return touched;
    // Unlike the deceased's name, the description follows the hub even when it already holds text.
    touched += autofill::replace_text_if_different(property->description, autofill::property_text(m));
    touched += autofill::fill_amount(property->value, cp.purchase_price);
    // A folio already present is kept. One set when the asset was created above also skips this,
    // so it is not counted twice.
    if (!property->folio_number) {
        if (auto folio = autofill::first_folio(m)) {
            property->folio_number = std::move(folio);
            ++touched;
        }
    }
    return touched;
}

int apply_intake_to_inheritance_tax(InheritanceTaxDetail& d, const prefill::IntakeFacts& facts) {
    int touched = 0;
    // `front()` on an empty list is undefined, hence the guard; only the first client is used.
    if (!facts.client_names.empty())
        touched += autofill::fill_text_if_blank(d.deceased.full_name, facts.client_names.front());
    // An absent price reads as 0 and adds nothing. This check also guarantees that the price
    // dereferenced below is present.
    if (facts.property && d.assets.empty() && facts.property->purchase_price_eur.value_or(0) > 0) {
        const auto& p = *facts.property;
        EstateAsset a = new_property_asset(p.folios.empty() ? std::nullopt : std::optional(p.folios.front()));
        a.description = p.address;
        // The county is added only when the address lacks it: "Main Street, Ennis" with "Clare"
        // becomes "Main Street, Ennis, Clare", while "Ennis, Co. Clare" stays as it is. The search
        // is case-sensitive.
        if (p.county && !autofill::is_blank(*p.county) && a.description.find(*p.county) == std::string::npos)
            a.description += (a.description.empty() ? "" : ", ") + *p.county;
        a.value = *p.purchase_price_eur;
        d.assets.push_back(std::move(a));
        ++touched;
    }
    return touched;
}

bool has_estate_entries(const InheritanceTaxDetail& d) {
    if (!d.beneficiaries.empty() || !d.lifetime_gifts.empty()) return true;
    // An asset with only a type, folio or jurisdiction does not count; any non-zero value does,
    // even without a description.
    for (const auto& a : d.assets)
        if (a.value != 0 || !autofill::is_blank(a.description)) return true;
    return false;
}

void fill_sample_estate(InheritanceTaxDetail& d, const matter::Matter& m) {
    using MT = matter::MatterType;
    const bool probate = m.matter_type == MT::probate_estate_sale || m.matter_type == MT::probate_administration;
    // The fallback applies only when the name is absent; an empty string that is present is kept.
    const std::string deceased = m.client_name.value_or("Patrick Byrne");
    const auto& cp = m.case_profile;

    // From here fields are assigned outright, so whatever was typed for the deceased is replaced.
    d.deceased.full_name = deceased;
    d.deceased.date_of_death = "2026-01-15";
    d.deceased.date_of_birth = "1948-06-02";
    d.deceased.pps_number = "1234567A";
    d.deceased.domicile = "Ireland";
    d.meta.mode = EstateMode::full;
    d.meta.wizard_completed = true;
    d.meta.estate_type = EstateType::testate;

    auto person = [](std::string name, std::string relationship, double residue) {
        Beneficiary b;
        b.id = db::new_uuid_v4();
        b.full_name = std::move(name);
        b.relationship = std::move(relationship);
        // Everyone in the sample is in Group A, the spouse too, whose exemption rests on the
        // relief code and answer set below.
        b.group = RelationshipGroup::group_a;
        b.residue_pct = residue;
        return b;
    };
    d.beneficiaries.clear();
    if (probate) {
        // Clears a spouse left from earlier entries, since this estate passes to the daughter
        // alone.
        d.surviving_spouse.reset();
        d.beneficiaries.push_back(person("Siobhán Byrne", "Daughter", 100));
    } else {
        const std::string spouse = "Mary Byrne";
        d.surviving_spouse = spouse;
        Beneficiary s = person(spouse, "Spouse", 50);
        s.reliefs = {ReliefCode::surviving_spouse};
        // The spouse's exemption (CATCA 2003 s.71) needs the answer as well as the code.
        s.relief_answers.spouse_inheritance = true;
        d.beneficiaries.push_back(std::move(s));
        d.beneficiaries.push_back(person("Conor Byrne", "Son", 50));
    }
    // The last one added is the daughter or the son, never the spouse. It is a reference into the
    // vector, so no beneficiary may be added or removed before the gift has read it.
    const Beneficiary& recipient = d.beneficiaries.back();

    EstateAsset house;
    house.id = db::new_uuid_v4();
    house.asset_type = AssetType::property;
    house.description = cp.property_address.value_or(probate ? "The Bungalow, Main Street, Ennis, Co. Clare"
                                                             : "14 Merrion Square, Dublin 2");
    // With no price on the profile the sample assets total 355,000 for a probate matter (310,000 +
    // 45,000) and 970,000 for any other (850,000 + 120,000).
    house.value = cp.purchase_price.value_or(probate ? 310000.0 : 850000.0);
    house.jurisdiction = "Ireland";
    house.valuer = "Sample valuation";
    house.valuation_date = "2026-02-01";
    EstateAsset cash;
    cash.id = db::new_uuid_v4();
    cash.asset_type = AssetType::cash;
    cash.description = "Bank balances and investments";
    cash.value = probate ? 45000.0 : 120000.0;
    cash.jurisdiction = "Ireland";
    // Replaces the whole list, so earlier assets do not mix with the sample.
    d.assets = {std::move(house), std::move(cash)};

    LifetimeGift gift;
    gift.id = db::new_uuid_v4();
    gift.donor_name = deceased;
    // The id makes the link to the recipient; the full name is only the fallback for a gift
    // without one.
    gift.beneficiary_id = recipient.id;
    gift.beneficiary_name = recipient.full_name;
    gift.gift_date = "2025-12-24";
    // Equal to the yearly small gift exemption of €3,000 from one donor to one recipient, which is
    // why the gift is flagged as exempt.
    gift.value = 3000;
    gift.small_gift_exemption_applied = true;
    gift.notes = "Annual small gift exemption";
    d.lifetime_gifts = {std::move(gift)};
}

}  // namespace tb::inheritance
