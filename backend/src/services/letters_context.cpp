#include "services/letters_context.hpp"

#include <nlohmann/json.hpp>

#include <re2/re2.h>

#include <cctype>
#include <cstring>
#include <cstdio>
#include <set>

#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "base/text_replace.hpp"
#include "json/json.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/address_county.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/docgen/text_render.hpp"
#include "services/firm_templates_fields.hpp"

namespace tb::letters_context {

using nlohmann::json;

namespace {

// The stored JSON text of one row, none when there is no row, the query
// fails or the text does not parse.
std::optional<json> stored_document(db::Connection& c, const std::string& sql, const std::string& matter_id) {
    auto text = c.query_opt<std::string>(sql, [](const db::Row& r) { return r.text(0); }, matter_id);
    if (!text.ok() || !text.value()) return std::nullopt;
    auto doc = json::parse(*text.value(), nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}

const json* member(const json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

std::optional<std::string> text_member(const json& j, const char* key) {
    const json* v = member(j, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<double> number_member(const json& j, const char* key) {
    const json* v = member(j, key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::vector<std::string> full_names(const json& data, const char* list) {
    std::vector<std::string> out;
    const json* people = member(data, list);
    if (!people || !people->is_array()) return out;
    for (const auto& p : *people) out.push_back(text_member(p, "fullName").value_or(""));
    return out;
}

std::string joined(const std::vector<std::string>& items) { return text::join(items, ", "); }

using docgen::variant_name;

// Firm, branding, dates and signature: always written.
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
    v["solicitor_name"] = f.solicitor_name;
    v["letterhead_footer"] = b.letterhead_footer;
    v["date"] = firm_templates::utc_date("%d %B %Y");
    v["date_short"] = firm_templates::utc_date("%Y-%m-%d");
    v["signature"] = "\n\n" + std::string(25, '_') + "\n" + f.firm_name + "\n";
}

// The matter's own fields; false when the matter cannot be read.
bool matter_fields(FieldValues& v, db::Connection& c, const std::string& matter_id) {
    auto m = repo::read_matter(c, matter_id);
    if (!m.ok()) return false;
    const auto& mt = m.value();
    const auto& cp = mt.case_profile;
    v["matter_title"] = mt.title;
    v["matter_reference"] = mt.reference.value_or("");
    v["client_name"] = mt.client_name.value_or("");
    v["matter_type"] = variant_name(tb::json::enum_name(mt.matter_type));
    v["stage"] = variant_name(tb::json::enum_name(mt.stage));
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
    v["completion_date"] = mt.key_dates.completion.value_or("TBC");
    v["contract_date"] = mt.key_dates.contract_signed.value_or("");
    return true;
}

void contract_fields(FieldValues& v, const ContractFields& k) {
    v["seller_names"] = joined(k.seller_names);
    v["buyer_names"] = joined(k.buyer_names);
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

namespace {
std::string& contract_tool() {
    static std::string id;
    return id;
}
}  // namespace

void set_contract_tool_id(std::string tool_id) { contract_tool() = std::move(tool_id); }

std::optional<ContractFields> read_contract(db::Connection& c, const std::string& matter_id) {
    if (contract_tool().empty()) return std::nullopt;
    std::optional<json> doc;
    auto text = c.query_opt<std::string>(
        "SELECT data_json FROM matter_tool_data WHERE matter_id = ?1 AND tool_id = ?2 AND deleted_at IS NULL",
        [](const db::Row& r) { return r.text(0); }, matter_id, contract_tool());
    if (text.ok() && text.value()) {
        auto parsed = json::parse(*text.value(), nullptr, false);
        if (!parsed.is_discarded()) doc = std::move(parsed);
    }
    if (!doc || !doc->is_object()) return std::nullopt;
    const json* data = member(*doc, "data");
    static const json kEmpty = json::object();
    if (!data) data = &kEmpty;
    ContractFields k;
    k.seller_names = full_names(*data, "sellers");
    k.buyer_names = full_names(*data, "buyers");
    if (const json* property = member(*data, "property")) k.property_address = text_member(*property, "address").value_or("");
    if (const json* t = member(*data, "transaction")) {
        k.purchase_price = number_member(*t, "purchasePrice");
        k.deposit = number_member(*t, "deposit");
        k.balance_due = number_member(*t, "balanceDue");
    }
    return k;
}

std::optional<std::vector<docgen::RequisitionItem>> read_requisition_items(db::Connection& c,
                                                                         const std::string& matter_id) {
    std::vector<docgen::RequisitionItem> out;
    auto doc = stored_document(c, "SELECT data_json FROM rot_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL",
                               matter_id);
    if (!doc) return out;
    const json* items = member(*doc, "checklist_items");
    if (!items || !items->is_array()) return out;
    for (const auto& i : *items) {
        const json* raised = member(i, "raised");
        out.push_back({text_member(i, "text").value_or(""), text_member(i, "status").value_or("pending"),
                       raised && raised->is_boolean() && raised->get<bool>()});
    }
    return out;
}

std::optional<ClosingFigures> read_closing_figures(db::Connection& c, const std::string& matter_id) {
    ClosingFigures f;
    auto doc = stored_document(c, "SELECT data_json FROM cs_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL",
                               matter_id);
    if (!doc) return f;
    if (const json* st = member(*doc, "statement")) f.statement_balance_due = number_member(*st, "balance_due");
    if (const json* p = member(*doc, "purchase")) f.deposit_paid = number_member(*p, "deposit_paid").value_or(0);
    if (const json* m = member(*doc, "mortgages"); m && m->is_array() && !m->empty()) {
        f.first_mortgage_lender = text_member((*m)[0], "lender").value_or("");
        f.first_redemption_figure = number_member((*m)[0], "redemption_figure").value_or(0);
    }
    return f;
}

std::optional<std::vector<docgen::UndertakingItem>> read_undertakings(db::Connection& c, const std::string& matter_id) {
    std::vector<docgen::UndertakingItem> out;
    auto r = c.query(
        "SELECT title, due_date, status FROM ur_undertakings WHERE matter_id = ?1 AND deleted_at IS NULL "
        "ORDER BY sort_order, created_at",
        [&](const db::Row& row) { out.push_back({row.text(0), row.opt_text(1), row.text(2)}); }, matter_id);
    if (!r.ok()) return std::nullopt;
    return out;
}

std::optional<std::vector<docgen::DeadlineItem>> read_deadlines(db::Connection& c, const std::string& matter_id) {
    std::vector<docgen::DeadlineItem> out;
    auto r = c.query(
        "SELECT title, due_date, postponed_to, status FROM dd_deadlines WHERE matter_id = ?1 AND deleted_at IS NULL "
        "ORDER BY sort_order, due_date IS NULL, due_date, title",
        [&](const db::Row& row) { out.push_back({row.text(0), row.opt_text(1), row.opt_text(2), row.text(3)}); },
        matter_id);
    if (!r.ok()) return std::nullopt;
    return out;
}

std::optional<std::optional<double>> read_stamp_duty_total(db::Connection& c, const std::string& matter_id) {
    auto doc = stored_document(c, "SELECT data_json FROM sd_matter_data WHERE matter_id = ?1", matter_id);
    std::optional<double> total;
    if (!doc) return total;
    const json* scenarios = member(*doc, "scenarios");
    if (!scenarios || !scenarios->is_array()) return total;
    for (const auto& s : *scenarios) {
        const json* primary = member(s, "is_primary");
        if (!primary || !primary->is_boolean() || !primary->get<bool>()) continue;
        // Only the first primary scenario counts, calculated or not.
        if (const json* result = member(s, "result")) total = number_member(*result, "total_duty");
        break;
    }
    return total;
}

std::optional<std::vector<docgen::SearchItem>> read_searches(db::Connection& c, const std::string& matter_id) {
    std::vector<docgen::SearchItem> out;
    auto doc = stored_document(c, "SELECT data_json FROM sdd_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL",
                               matter_id);
    if (!doc) return out;
    const json* searches = member(*doc, "searches");
    if (!searches || !searches->is_array()) return out;
    for (const auto& s : *searches)
        out.push_back({text_member(s, "title").value_or(""), text_member(s, "status").value_or("")});
    return out;
}

FieldValues render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                           const settings::BrandingSettings& b) {
    FieldValues v;
    firm_fields(v, s, b);
    const bool matter_read = matter_fields(v, c, matter_id);
    // The contract's record is found by matter id alone.
    if (auto k = read_contract(c, matter_id)) contract_fields(v, *k);
    // The other tools' details exist only for a live matter.
    if (!matter_read) return v;
    if (auto items = read_requisition_items(c, matter_id)) {
        v["outstanding_replies"] = docgen::format_outstanding_replies(*items);
        // The summary names each status as a word: "pending" reads "Pending".
        auto shown = *items;
        for (auto& i : shown)
            if (!i.status.empty()) i.status[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(i.status[0])));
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

namespace {
// Trimmed of white space, then of the bracket characters at both ends (no
// second trim), lower-cased, spaces as underscores: "{ Client Name " gives
// "_client_name".
std::string letter_key(std::string_view inner) {
    std::string t = text::trim_ascii_space(inner);
    std::size_t b = 0, e = t.size();
    auto bracket = [](char ch) { return std::strchr("{}[]<>", ch) != nullptr && ch != '\0'; };
    while (b < e && bracket(t[b])) ++b;
    while (e > b && bracket(t[e - 1])) --e;
    std::string out = text::lower_unicode(std::string_view(t).substr(b, e - b));
    for (char& ch : out)
        if (ch == ' ') ch = '_';
    return out;
}
}  // namespace

// Each notation scans the whole text on its own, so "{{key}}" is also found
// as "{{key}" by the single-brace notation; each raw token is listed once.
std::vector<docgen::DetectedPlaceholder> letter_placeholders(std::string_view text) {
    static const RE2 p1(R"((\{\{([^}]+)\}\}))"), p2(R"((\{([^}]+)\}))"), p3(R"((\[([^\]]+)\]))"),
        p4(R"((<<([^>]+)>>))");
    std::vector<docgen::DetectedPlaceholder> out;
    std::set<std::string> seen;
    for (const RE2* re : {&p1, &p2, &p3, &p4}) {
        re2::StringPiece input(text.data(), text.size());
        re2::StringPiece whole, inner;
        while (RE2::FindAndConsume(&input, *re, &whole, &inner)) {
            std::string raw(whole.data(), whole.size());
            if (!seen.insert(raw).second) continue;
            docgen::DetectedPlaceholder d;
            d.raw_token = raw;
            d.normalised_key = letter_key(std::string_view(inner.data(), inner.size()));
            d.mapped_field_key = placeholder_field_alias(d.normalised_key);
            d.confidence = d.mapped_field_key ? 90 : 40;
            out.push_back(std::move(d));
        }
    }
    return out;
}

std::vector<matter::DetectedPlaceholder> letter_placeholder_records(std::string_view text) {
    std::vector<matter::DetectedPlaceholder> out;
    for (auto& p : letter_placeholders(text))
        out.push_back({std::move(p.raw_token), std::move(p.normalised_key), std::move(p.mapped_field_key), p.confidence});
    return out;
}

docgen::TokenMap apply_field_overrides(const docgen::PlaceholderMap& placeholder_map, const FieldValues& context) {
    docgen::TokenMap out;
    for (const auto& [token, mapping] : placeholder_map) {
        auto it = context.find(mapping.field_key);
        out[token] = it != context.end() && !it->second.empty() ? it->second : mapping.fallback;
    }
    for (const auto& [key, value] : context) {
        out["{{" + key + "}}"] = value;
        out["{" + key + "}"] = value;
    }
    return out;
}

MergedText merge_letter_text(std::string_view text, const FieldValues& context,
                             const docgen::PlaceholderMap& placeholder_map) {
    auto tokeniser = [&](std::string_view t) {
        std::vector<docgen::DetectedPlaceholder> kept;
        for (auto& p : letter_placeholders(t)) {
            const bool bracketed = p.raw_token.starts_with("[");
            const bool names_field = p.mapped_field_key || context.count(p.normalised_key) > 0;
            // Square brackets are also the law's own notation: a citation or a
            // "[sic]" that names no field is left as written.
            if (bracketed && !names_field && !placeholder_map.count(p.raw_token)) continue;
            kept.push_back(std::move(p));
        }
        return kept;
    };
    auto r = docgen::render_placeholders(text, context, placeholder_map, std::nullopt, tokeniser);
    return {std::move(r.text), std::move(r.unresolved)};
}

}  // namespace tb::letters_context
