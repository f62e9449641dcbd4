#include "services/drafting/fill_context.hpp"

#include "base/text_trim.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/drafting/checks.hpp"
#include "services/letters_context.hpp"

namespace tb::drafting {

namespace {

using letters_context::insert_field_if_present;

std::string joined(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

template <class T, class F>
std::vector<std::string> each(const std::vector<T>& items, F f) {
    std::vector<std::string> out;
    out.reserve(items.size());
    for (const auto& i : items) out.push_back(f(i));
    return out;
}

std::string amount(const std::optional<double>& euros) { return euros ? docgen::money_eur(*euros) : "TBC"; }

// The marital status as the merge field gives it: the variant's name in
// lower case as one word, "civilpartnership".
std::string marital_text(MaritalStatus m) {
    std::string name = docgen::variant_name(json::enum_name(m));
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
}

}  // namespace

std::string format_gift_lines(const std::vector<SpecificGift>& gifts) {
    return joined(each(gifts, [](const SpecificGift& g) { return "- " + g.description + " to " + g.beneficiary_name; }),
                  "\n");
}

std::string format_name_relationship_list(const ResiduaryClause& r) {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < r.primary_beneficiaries.size(); ++i) {
        if (empty_residuary_row(r, i)) continue;
        std::string part = r.primary_beneficiaries[i];
        // The wizard gives each beneficiary an empty share until one is
        // typed: a share left empty, or of spaces, is no share, and the will
        // names that beneficiary alone rather than printing "Mary Byrne ()".
        if (i < r.shares.size() && !text::is_blank_text(r.shares[i])) part += " (" + r.shares[i] + ")";
        parts.push_back(std::move(part));
    }
    return joined(parts, ", ");
}

void add_payload_fields(FieldValues& v, const StoredPayload& p) {
    insert_field_if_present(v, "testator_name", p.testator.full_name);
    insert_field_if_present(v, "testator_address", p.testator.address);
    insert_field_if_present(v, "spouse_name", p.testator.spouse_name);
    v["marital_status"] = marital_text(p.marital_status);
    if (!p.executors.empty())
        v["executor_names"] = joined(each(p.executors, [](const ExecutorEntry& e) { return e.full_name; }), ", ");
    if (!p.guardians.empty())
        v["guardian_names"] = joined(each(p.guardians, [](const GuardianEntry& g) { return g.full_name; }), ", ");
    if (!p.specific_gifts.empty()) v["specific_gifts_body"] = format_gift_lines(p.specific_gifts);
    if (!p.residuary.primary_beneficiaries.empty()) v["residuary_clause"] = format_name_relationship_list(p.residuary);
    std::vector<std::string> wishes;
    for (const auto* w : {&p.funeral_wishes.burial_or_cremation, &p.funeral_wishes.location_preference,
                          &p.funeral_wishes.service_wishes})
        if (*w && !(*w)->empty()) wishes.push_back(**w);
    if (!wishes.empty()) v["funeral_wishes"] = joined(wishes, "; ");
    // A clause left empty, or of spaces, is kept as the user left it but
    // prints nothing: it would print as a bare number in the will.
    std::vector<std::string> clauses;
    for (const auto& clause : p.additional_clauses)
        if (!text::is_blank_text(clause)) clauses.push_back(clause);
    if (!clauses.empty()) v["additional_clauses_body"] = joined(clauses, "\n");
    insert_field_if_present(v, "planning_notes", p.planning_notes);
    v["trust_clauses_body"] = trust_clauses_text(p.trusts);
    const TrustConfig& t = p.trusts;
    if (!t.discretionary_trust_trustees.empty()) v["trustee_names"] = joined(t.discretionary_trust_trustees, ", ");
    if (!t.discretionary_trust_beneficiaries.empty())
        v["trust_beneficiaries"] = joined(t.discretionary_trust_beneficiaries, ", ");
    insert_field_if_present(v, "life_tenant_name", t.life_tenant_name);
    if (!t.remainder_beneficiaries.empty()) v["remainder_beneficiaries"] = joined(t.remainder_beneficiaries, ", ");
    if (t.trust_duration_years) v["trust_duration"] = std::to_string(*t.trust_duration_years) + " years";
    if (!p.assets.empty())
        v["assets_body"] = joined(each(p.assets,
                                       [](const AssetEntry& a) {
                                           return "- " + a.description + " (" + a.asset_type + ") \xE2\x80\x94 " +
                                                  amount(a.estimated_value);
                                       }),
                                  "\n");
    double total = 0;
    for (const auto& a : p.assets)
        if (a.estimated_value) total += *a.estimated_value;
    if (total > 0) v["estate_value_estimate"] = docgen::money_eur(total);
    if (!p.lifetime_gifts.empty())
        v["lifetime_gifts_body"] = joined(
            each(p.lifetime_gifts,
                 [](const LifetimeGift& g) { return "- " + g.recipient_name + " \xE2\x80\x94 " + amount(g.amount); }),
            "\n");
}

Result<FieldValues> draft_fill_context(db::Connection& c, const DraftTables& t, const std::string& matter_id,
                                       const settings::AppSettings& s, const settings::BrandingSettings& b) {
    FieldValues v;
    const auto& f = s.firm;
    letters_context::firm_and_day_fields(v, s, b);
    v["signature_block"] = v["signature"];
    v["place"] = docgen::city_and_county(f.city, f.county);
    v["authorised_signatory"] = "";

    if (auto m = repo::read_matter(c, matter_id); m.ok()) {
        const auto& mt = m.value();
        v["matter_title"] = mt.title;
        v["matter_reference"] = mt.reference.value_or("");
        v["client_name"] = mt.client_name.value_or("");
        v["matter_type"] = docgen::variant_name(json::enum_name(mt.matter_type));
        v["stage"] = docgen::variant_name(json::enum_name(mt.stage));
    } else if (m.error().kind() != AppError::Kind::NotFound) {
        return m.error();
    }
    // A matter whose document was never opened has no row: only the firm's
    // and the matter's fields. A row or a stored document that cannot be read
    // fails the fill: its documents would go out without the persons, gifts
    // and wishes the user entered.
    TB_TRY(auto row, read_meta_row(c, t, matter_id));
    if (!row) return v;
    if (classify_payload(row->data_json) == StoredText::unreadable) return parse_stored_payload(row->data_json).error();
    add_payload_fields(v, read_stored_payload(row->data_json));
    return v;
}

}  // namespace tb::drafting
