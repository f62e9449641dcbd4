#include "services/letters_context.hpp"

#include <cctype>
#include <cstring>
#include <cstdio>

#include "base/text_fold.hpp"
#include "base/text_replace.hpp"
#include "base/text_trim.hpp"
#include "json/json.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/address_county.hpp"
#include "services/docgen/document_day.hpp"
#include "services/docgen/empty_clauses.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/docgen/text_render.hpp"
#include "services/docgen/word_fill.hpp"
#include "services/published/context.hpp"

namespace tb::letters_context {

namespace {

std::string joined(const std::vector<std::string>& items) { return text::join(items, ", "); }

// The matter's own fields; false when the matter cannot be read.
bool matter_fields(FieldValues& v, db::Connection& c, const std::string& matter_id) {
    auto m = repo::read_matter(c, matter_id);
    if (!m.ok()) return false;
    const auto& mt = m.value();
    const auto& cp = mt.case_profile;
    v["matter_title"] = mt.title;
    v["matter_reference"] = mt.reference.value_or("");
    v["client_name"] = mt.client_name.value_or("");
    v["matter_type"] = docgen::variant_name(tb::json::enum_name(mt.matter_type));
    v["stage"] = docgen::variant_name(tb::json::enum_name(mt.stage));
    if (cp.property_address) {
        v["property_address"] = *cp.property_address;
        if (auto county = text::county_from_address(*cp.property_address)) v["property_county"] = *county;
    }
    if (cp.vendor_name) v["vendor_name"] = *cp.vendor_name;
    if (cp.purchaser_name) v["purchaser_name"] = *cp.purchaser_name;
    if (!cp.folios.empty()) v["folio_number"] = joined(cp.folios);
    if (cp.purchase_price) v["purchase_price"] = money_text(*cp.purchase_price);
    if (cp.lender) v["lender"] = *cp.lender;
    if (cp.fee_estimate_eur) v["fee_estimate"] = money_text(*cp.fee_estimate_eur);
    key_date_fields(v, mt.key_dates);
    return true;
}

void contract_fields(FieldValues& v, const ContractFields& k) {
    // A contract just started holds a party row with no name typed in it: the
    // printed join names only the parties that have one, never ", Vera Vendor".
    v["seller_names"] = joined(text::named_texts(k.seller_names));
    v["buyer_names"] = joined(text::named_texts(k.buyer_names));
    if (!k.property_address.empty()) {
        v["property_address"] = k.property_address;
        // The county found from the matter's own address stays.
        if (!v.count("property_county"))
            if (auto county = text::county_from_address(k.property_address)) v["property_county"] = *county;
    }
    if (k.purchase_price) v["purchase_price"] = money_text(*k.purchase_price);
    if (k.deposit) v["deposit"] = money_text(*k.deposit);
    if (k.balance_due) v["balance_due"] = money_text(*k.balance_due);
}

void closing_fields(FieldValues& v, const ClosingFigures& f) {
    if (f.statement_balance_due) v["balance_due"] = money_text(*f.statement_balance_due);
    // A deposit not yet paid leaves the contract's deposit in place.
    if (f.deposit_paid > 0) v["deposit"] = money_text(f.deposit_paid);
    if (f.first_mortgage_lender) v["mortgage_lender"] = *f.first_mortgage_lender;
    if (f.first_redemption_figure) v["loan_amount"] = money_text(*f.first_redemption_figure);
}

}  // namespace

std::string money_text(double euros) { return docgen::money_eur(euros); }

void firm_fields(FieldValues& v, const settings::AppSettings& s, const settings::BrandingSettings& b) {
    const auto& f = s.firm;
    v["firm_name"] = f.firm_name;
    v["address_line1"] = f.address_line1;
    v["address_line2"] = f.address_line2;
    v["city"] = f.city;
    v["county"] = f.county;
    v["eircode"] = f.eircode;
    v["phone"] = f.phone;
    v["email"] = f.email;
    v["letterhead_footer"] = b.letterhead_footer;
}

void firm_and_day_fields(FieldValues& v, const settings::AppSettings& s, const settings::BrandingSettings& b) {
    const auto& f = s.firm;
    firm_fields(v, s, b);
    v["date"] = docgen::document_day_words();
    v["date_short"] = docgen::document_day_text("%Y-%m-%d");
    v["signature"] = "\n\n" + std::string(25, '_') + "\n" + f.firm_name + "\n";
}

void key_date_fields(FieldValues& v, const matter::KeyDates& d) {
    v["completion_date"] = d.completion.value_or("TBC");
    v["contract_date"] = d.contract_signed.value_or("");
}

void insert_field_if_present(FieldValues& v, const std::string& key, const std::string& value) {
    if (!value.empty()) v[key] = value;
}

void insert_field_if_present(FieldValues& v, const std::string& key, const std::optional<std::string>& value) {
    if (value) insert_field_if_present(v, key, *value);
}

std::optional<ContractFields> read_contract(db::Connection& c, const std::string& matter_id) {
    auto offer = published::offered(published::contract(c, matter_id));
    if (!offer) return std::nullopt;
    const published::ContractFacts& f = offer->facts;
    ContractFields k;
    k.seller_names = f.sellers;
    k.buyer_names = f.buyers;
    k.property_address = f.property_address.value_or("");
    k.purchase_price = f.purchase_price;
    k.deposit = f.deposit;
    k.balance_due = f.balance_due;
    return k;
}

namespace {
// The items the checklist shows: one it hides (a quick checklist hides the
// full mode's requisitions) was never put to the vendor, so no letter lists
// it as awaiting a reply or as raised.
std::vector<docgen::RequisitionItem> summary_items(const std::vector<published::RequisitionItem>& items,
                                                   bool stored = true) {
    std::vector<docgen::RequisitionItem> out;
    for (const auto& i : items)
        if (i.visible) out.push_back({i.text.value_or(""), i.status.value_or("pending"), i.raised, stored});
    return out;
}
}  // namespace

std::optional<std::vector<docgen::RequisitionItem>> read_requisition_items(db::Connection& c,
                                                                         const std::string& matter_id) {
    // The checklist the requisitions workspace shows: a matter with no stored
    // document yet has the new one, its standard list all pending but none
    // of it raised, so a letter lists none of it as awaiting a reply. A
    // document that cannot be read, or a matter that is gone, offers no list
    // at all, so its keys stay out.
    auto r = published::requisition_checklist(c, matter_id);
    if (!r.ok()) return std::nullopt;
    auto& offer = r.value();
    if (!offer) return std::vector<docgen::RequisitionItem>{};
    return summary_items(offer->facts.items, offer->facts.stored);
}

std::optional<std::vector<docgen::RequisitionItem>> read_stored_requisition_items(db::Connection& c,
                                                                                const std::string& matter_id) {
    auto r = published::requisitions(c, matter_id);
    if (!r.ok()) return std::nullopt;
    auto& offer = r.value();
    if (!offer) return std::vector<docgen::RequisitionItem>{};
    return summary_items(offer->facts.items);
}

std::optional<ClosingFigures> read_closing_figures(db::Connection& c, const std::string& matter_id) {
    ClosingFigures f;
    auto offer = published::offered(published::closing(c, matter_id));
    if (!offer) return f;
    const published::StatementFacts& s = offer->facts;
    f.statement_balance_due = s.balance_due;
    f.deposit_paid = s.deposit_paid.value_or(0);
    if (!s.mortgages.empty()) {
        f.first_mortgage_lender = s.mortgages.front().lender.value_or("");
        f.first_redemption_figure = s.mortgages.front().redemption_figure.value_or(0);
    }
    return f;
}

std::optional<std::vector<docgen::UndertakingItem>> read_undertakings(db::Connection& c, const std::string& matter_id) {
    auto r = published::undertakings(c, matter_id);
    if (!r.ok() || !r.value()) return std::nullopt;
    return std::move(r.value()->facts);
}

std::optional<std::vector<docgen::DeadlineItem>> read_deadlines(db::Connection& c, const std::string& matter_id) {
    auto r = published::deadlines(c, matter_id);
    if (!r.ok() || !r.value()) return std::nullopt;
    return std::move(r.value()->facts);
}

std::optional<std::optional<double>> read_stamp_duty_total(db::Connection& c, const std::string& matter_id) {
    std::optional<double> total;
    if (auto offer = published::offered(published::duty(c, matter_id))) total = offer->facts.total_duty;
    return total;
}

std::optional<std::vector<docgen::SearchItem>> read_searches(db::Connection& c, const std::string& matter_id) {
    std::vector<docgen::SearchItem> out;
    auto r = published::searches(c, matter_id);
    if (!r.ok()) return std::nullopt;
    auto& offer = r.value();
    if (!offer) return out;
    for (const auto& s : offer->facts.searches) out.push_back({s.title.value_or(""), s.status.value_or("")});
    return out;
}

FieldValues lng_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                               const settings::BrandingSettings& b) {
    FieldValues v;
    firm_and_day_fields(v, s, b);
    v["solicitor_name"] = s.firm.solicitor_name;
    v["signature_block"] = docgen::firm_signature_block(s.firm.solicitor_name, s.firm.firm_name);
    const bool matter_read = matter_fields(v, c, matter_id);
    // The contract's record is found by matter id alone.
    if (auto k = read_contract(c, matter_id)) contract_fields(v, *k);
    // The other tools' details exist only for a live matter.
    if (!matter_read) return v;
    if (auto items = read_requisition_items(c, matter_id)) {
        v["outstanding_replies"] = docgen::format_outstanding_replies(*items);
        // The summary names each status as a word: "pending" reads "Pending".
        auto shown = *items;
        for (auto& i : shown) i.status = docgen::requisition_status_word(i.status);
        v["requisitions_summary"] = docgen::format_requisitions_summary(shown);
    }
    if (auto f = read_closing_figures(c, matter_id)) closing_fields(v, *f);
    if (auto u = read_undertakings(c, matter_id)) {
        v["outstanding_undertakings"] = docgen::format_outstanding_undertakings(*u);
        v["fulfilled_undertakings"] = docgen::format_fulfilled_undertakings(*u);
    }
    if (auto d = read_deadlines(c, matter_id)) {
        v["overdue_deadlines"] = docgen::format_overdue_deadlines(*d);
        v["upcoming_deadlines"] = docgen::format_upcoming_deadlines(*d);
    }
    if (auto total = read_stamp_duty_total(c, matter_id); total && *total) v["stamp_duty_amount"] = money_text(**total);
    if (auto searches = read_searches(c, matter_id)) v["outstanding_searches"] = docgen::format_outstanding_searches(*searches);
    return v;
}

namespace {
PlaceholderAliases& aliases() {
    static PlaceholderAliases table;
    return table;
}
}  // namespace

void set_placeholder_aliases(PlaceholderAliases table) { aliases() = std::move(table); }

std::optional<std::string> placeholder_field_alias(std::string_view name) {
    const auto& kAliases = aliases();
    std::string key = text::lower_ascii(name);
    for (char& ch : key)
        if (ch == ' ') ch = '_';
    auto it = kAliases.find(key);
    if (it == kAliases.end()) return std::nullopt;
    return it->second;
}

// The shared tokeniser with the letters' field aliases.
std::vector<docgen::DetectedPlaceholder> letter_placeholders(std::string_view text) {
    return docgen::placeholder_patterns(text, [](const std::string& key) { return placeholder_field_alias(key); });
}

std::vector<matter::DetectedPlaceholder> letter_placeholder_records(std::string_view text) {
    std::vector<matter::DetectedPlaceholder> out;
    for (auto& p : letter_placeholders(text))
        out.push_back({std::move(p.raw_token), std::move(p.normalised_key), std::move(p.mapped_field_key), p.confidence});
    return out;
}

docgen::TokenMap apply_field_overrides(const docgen::PlaceholderMap& placeholder_map, const FieldValues& context) {
    docgen::TokenMap out;
    docgen::add_map_and_fields(out, placeholder_map, context);
    return out;
}

namespace {

// The letter's placeholders. Square brackets are also the law's own
// notation: a citation or a "[sic]" that names no field is left as written.
docgen::Tokeniser letter_tokeniser(const FieldValues& context, const docgen::PlaceholderMap& placeholder_map) {
    return [&](std::string_view t) {
        std::vector<docgen::DetectedPlaceholder> kept;
        for (auto& p : letter_placeholders(t)) {
            const bool bracketed = p.raw_token.starts_with("[");
            const bool names_field = p.mapped_field_key || context.count(p.normalised_key) > 0;
            if (bracketed && !names_field && !placeholder_map.count(p.raw_token)) continue;
            kept.push_back(std::move(p));
        }
        return kept;
    };
}

// Whether a placeholder of the letter has something to print.
std::function<bool(const docgen::DetectedPlaceholder&)> has_value(const FieldValues& context,
                                                                   const docgen::PlaceholderMap& placeholder_map) {
    return [&](const docgen::DetectedPlaceholder& p) {
        return !text::is_blank_text(docgen::placeholder_value(p, context, placeholder_map));
    };
}

}  // namespace

MergedText merge_letter_text(std::string_view text, const FieldValues& context,
                             const docgen::PlaceholderMap& placeholder_map) {
    const auto tokeniser = letter_tokeniser(context, placeholder_map);
    auto r = docgen::render_placeholders(text, context, placeholder_map, std::nullopt, tokeniser);
    // "We refer to the Contract for Sale dated ." says nothing: such a
    // sentence is left out, "Re:  — 4 Main Street" loses its empty part and
    // "Dear ," reads "Dear Sir or Madam,"; what it lacked is still listed.
    const std::string kept = docgen::drop_empty_text(text, tokeniser, has_value(context, placeholder_map),
                                                       docgen::EmptySentences::left_out);
    if (kept != text) r.text = docgen::render_placeholders(kept, context, placeholder_map, std::nullopt, tokeniser).text;
    return {std::move(r.text), std::move(r.unresolved)};
}

docgen::TokenMap empty_letter_texts(std::string_view docx, const FieldValues& context,
                                    const docgen::PlaceholderMap& placeholder_map, const docgen::TokenMap& fill) {
    return docgen::empty_text_tokens(docx, letter_tokeniser(context, placeholder_map),
                                     has_value(context, placeholder_map), fill, docgen::EmptySentences::left_out);
}

}  // namespace tb::letters_context
