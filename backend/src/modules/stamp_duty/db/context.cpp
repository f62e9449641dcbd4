#include "modules/stamp_duty/db/context.hpp"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "modules/stamp_duty/engine/export_data.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::stamp_duty {

namespace {

std::optional<std::string> text_at(const nlohmann::json& obj, const char* key) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<double> number_at(const nlohmann::json& obj, const char* key) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

const nlohmann::json& member(const nlohmann::json& obj, const char* key) {
    static const nlohmann::json none;
    if (!obj.is_object()) return none;
    auto it = obj.find(key);
    return it == obj.end() ? none : *it;
}

// The contract for sale's document, whether its content sits under "data"
// (the stored form) or at the top.
std::optional<StampDutyContextSource> from_contract(db::Connection& c, const std::string& matter_id) {
    auto row = c.query_opt<std::string>(
        "SELECT data_json FROM matter_tool_data WHERE matter_id = ?1 AND tool_id = 'contract-for-sale' "
        "AND deleted_at IS NULL",
        [](const db::Row& r) { return r.text(0); }, matter_id);
    if (!row.ok() || !row.value()) return std::nullopt;
    nlohmann::json doc = nlohmann::json::parse(*row.value(), nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    const nlohmann::json& root = doc.is_object() && doc.contains("data") ? doc["data"] : doc;
    const nlohmann::json& property = member(root, "property");
    const nlohmann::json& transaction = member(root, "transaction");
    StampDutyContextSource s;
    s.source_tool = "contract-for-sale";
    s.buyers = collect_full_names(member(root, "buyers"));
    if (!s.buyers.empty()) s.client_name = s.buyers.front();
    s.property_address = text_at(property, "address");
    s.property_type = text_at(property, "propertyType");
    s.consideration = number_at(transaction, "purchasePrice");
    s.execution_date = text_at(transaction, "proposedCompletionDate");
    return s;
}

std::optional<StampDutyContextSource> from_registry_builder(db::Connection& c, const std::string& matter_id) {
    auto address = c.query_opt<std::string>(
        "SELECT address FROM pra_properties WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY sort_order LIMIT 1",
        [](const db::Row& r) { return r.text(0); }, matter_id);
    if (!address.ok() || !address.value()) return std::nullopt;
    StampDutyContextSource s;
    s.source_tool = "pra-builder";
    s.property_address = *address.value();
    auto typed = c.query_opt<std::optional<std::string>>(
        "SELECT consideration FROM pra_applications WHERE matter_id = ?1 AND deleted_at IS NULL "
        "ORDER BY sort_order LIMIT 1",
        [](const db::Row& r) { return r.opt_text(0); }, matter_id);
    if (typed.ok() && typed.value() && *typed.value()) s.consideration = parse_typed_consideration(**typed.value());
    return s;
}

}  // namespace

std::optional<double> parse_typed_consideration(std::string_view text) {
    std::string s;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ',') {
            ++i;
        } else if (text.substr(i, 3) == "\xE2\x82\xAC") {
            i += 3;
        } else {
            s += text[i++];
        }
    }
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return std::nullopt;
    s = s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
    // Only the plain decimal forms: no "inf", "nan" or hexadecimal.
    std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    std::size_t digits = 0, point = 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.') ++point;
        else if (s[i] >= '0' && s[i] <= '9') ++digits;
        else return std::nullopt;
    }
    if (digits == 0 || point > 1) return std::nullopt;
    if (i < s.size()) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j == s.size()) return std::nullopt;
        for (; j < s.size(); ++j)
            if (s[j] < '0' || s[j] > '9') return std::nullopt;
    }
    const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
    double v = 0;
    auto [end, ec] = std::from_chars(begin, s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

Result<std::vector<StampDutyContextSource>> gather_sd_matter_context(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    std::vector<StampDutyContextSource> out;
    const auto& cp = m.case_profile;
    if (cp.purchase_price || cp.property_address) {
        StampDutyContextSource s;
        s.source_tool = "case-hub";
        s.client_name = m.client_name;
        s.reference = m.reference;
        s.property_address = cp.property_address;
        s.consideration = cp.purchase_price;
        if (cp.purchaser_name) s.buyers.push_back(*cp.purchaser_name);
        s.execution_date = m.key_dates.completion;
        out.push_back(std::move(s));
    }
    if (auto s = from_contract(c, matter_id)) out.push_back(std::move(*s));
    if (auto s = from_registry_builder(c, matter_id)) out.push_back(std::move(*s));
    if (out.empty()) {
        StampDutyContextSource core;
        core.source_tool = "core";
        core.client_name = m.client_name;
        core.reference = m.reference;
        out.push_back(std::move(core));
    }
    return out;
}

}  // namespace tb::stamp_duty
