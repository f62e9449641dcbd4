/*
 * Gathers what is known of a purchase as a list of candidates, one for each source, without
 * merging them: a fact that a source lacks stays empty in its entry. The matter is read first and
 * its failure ends the call, while the contract and the land registry application answer nullopt
 * and are passed over. Prices typed as text go through the strict parser here, so a doubtful one
 * is dropped instead of half read.
 */
#include "modules/stamp_duty/db/context.hpp"

#include <charconv>
#include <cmath>

#include "repositories/sqlite/matters.hpp"
#include "services/published/context.hpp"

namespace tb::stamp_duty {

namespace {

// The contract for sale's facts, as its tool publishes them.
std::optional<StampDutyContextSource> from_contract(db::Connection& c, const std::string& matter_id) {
    auto offer = published::offered(published::contract(c, matter_id));
    if (!offer) return std::nullopt;
    const published::ContractFacts& k = offer->facts;
    StampDutyContextSource s;
    s.source_tool = offer->tool_id;
    s.buyers = k.buyers;
    // The first buyer doubles as the client's name; the list itself keeps all of them.
    if (!s.buyers.empty()) s.client_name = s.buyers.front();
    s.property_address = k.property_address;
    s.property_type = k.property_type;
    s.consideration = k.purchase_price;
    s.execution_date = k.completion_date;
    return s;
}

// The land registry application's first property and consideration.
std::optional<StampDutyContextSource> from_registry_builder(db::Connection& c, const std::string& matter_id) {
    auto offer = published::offered(published::land_registry(c, matter_id));
    if (!offer) return std::nullopt;
    StampDutyContextSource s;
    s.source_tool = offer->tool_id;
    s.property_address = offer->facts.property_address;
    // Text that does not parse leaves only the consideration empty; the address is still offered.
    if (offer->facts.consideration) s.consideration = parse_typed_consideration(*offer->facts.consideration);
    return s;
}

}  // namespace

// Works in three steps: strip, check the shape by hand, convert. "€ 450,000.50" becomes "
// 450000.50", is trimmed to "450000.50" and gives 450000.5; "450k" stops at the "k" in the shape
// check.
std::optional<double> parse_typed_consideration(std::string_view text) {
    std::string s;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ',') {
            // Compared as the three UTF-8 bytes of the euro sign; near the end of the text substr
            // gives a shorter piece, which cannot match.
            ++i;
        } else if (text.substr(i, 3) == "\xE2\x82\xAC") {
            i += 3;
        } else {
            s += text[i++];
        }
    }
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    // Leaves at least one character after trimming, which the reads of s[0] below rely on.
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
    // Refuses a lone "+" or "." and "1.2.3", but lets ".5" and "5." through.
    if (digits == 0 || point > 1) return std::nullopt;
    if (i < s.size()) {
        // An exponent needs a digit after its optional sign: "4e5" passes, "4e" and "4e+" do not.
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j == s.size()) return std::nullopt;
        for (; j < s.size(); ++j)
            if (s[j] < '0' || s[j] > '9') return std::nullopt;
    }
    // from_chars takes a leading minus but no plus, so the plus is stepped over.
    const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
    double v = 0;
    auto [end, ec] = std::from_chars(begin, s.data() + s.size(), v);
    // The shape check does not limit size: "1e999" passes it and is refused here as out of range.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

Result<std::vector<StampDutyContextSource>> gather_sd_matter_context(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    std::vector<StampDutyContextSource> out;
    const auto& cp = m.case_profile;
    // A price or an address is needed for a hub entry; a purchaser's name or completion date alone
    // does not make one.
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
    // Keeps the list from ever being empty on success, so the caller has at least the client and
    // reference.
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
