/*
 * Turns amounts, dates, codes and firm details into the text that documents print. Each function
 * works on its arguments alone and keeps no state. city_and_county and printed_place_fields form a
 * pair, the second trimming the separator that the first leaves beside a missing part. Both
 * joined_present overloads and firm_contact_line end in the one join_present loop.
 */
#include "services/docgen/merge_values.hpp"

#include <cctype>
#include <cstdio>

#include "base/iso_date.hpp"
#include "base/text_trim.hpp"
#include "json/describe.hpp"
#include "base/euro_text.hpp"

namespace tb::docgen {

std::string money_eur(double euros) {
    // Never cut short, however large. An amount that rounds to no cents is no
    // debt, so it prints "0.00" whatever its sign.
    std::string amount = money::fixed_decimals(euros, 2);
    if (amount == "-0.00") amount = "0.00";
    return "EUR " + amount;
}

std::string euro_text(std::string_view decimal) {
    // The sign comes off before grouping because it would count as a digit: "-123" would otherwise
    // become "-,123".
    std::string sign;
    if (!decimal.empty() && decimal.front() == '-') {
        sign = "-";
        decimal.remove_prefix(1);
    }
    const std::size_t point = decimal.find('.');
    const std::string_view whole = decimal.substr(0, point);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: "1234567" gets one at i =
        // 1 (six left) and at i = 4 (three left).
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    if (point != std::string_view::npos) grouped += decimal.substr(point);
    return sign + "\xE2\x82\xAC" + grouped;
}

std::string euro_plain(std::string_view decimal) { return "\xE2\x82\xAC" + std::string(decimal); }

std::string date_words(std::string_view stored) {
    const auto day = dates::leading_iso_date(stored);
    // Only a whole date, or a timestamp that starts with one, is a date.
    if (!day || (stored.size() > 10 && stored[10] != 'T' && stored[10] != ' ')) return std::string(stored);
    // Only the day is parsed and printed, so "2026-02-20T09:30" loses its time.
    const auto parsed = dates::parse_iso_date(*day);
    if (!parsed || (*day)[7] != '-') return std::string(stored);
    return dates::long_date_words(*parsed);
}

std::string code_words(std::string_view snake) {
    std::string out;
    for (char ch : snake) {
        if (ch == '_') {
            // Leading underscores add nothing and a run adds one space, so "__post__completion_"
            // gives "Post completion" once the trailing space is dropped.
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        out += out.empty() ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string variant_name(std::string_view snake) {
    // The record layer's camel case, its first letter raised.
    std::string out = json::detail::camel_case_key(snake);
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

std::string city_and_county(std::string_view city, std::string_view county) {
    return std::string(city) + ", " + std::string(county);
}

std::map<std::string, std::string> printed_place_fields(std::map<std::string, std::string> fields) {
    auto it = fields.find("place");
    if (it == fields.end()) return fields;
    // Must stay the same text that city_and_county writes, or a half-empty place would no longer
    // be recognised.
    constexpr std::string_view join = ", ";
    std::string& v = it->second;
    // A firm with neither a town nor a county is placed by nothing, not by
    // the join alone.
    if (v == join)
        v.clear();
    else if (v.ends_with(join))
        v.resize(v.size() - join.size());
    else if (v.starts_with(join))
        v.erase(0, join.size());
    return fields;
}

std::string firm_signature_block(std::string_view solicitor_name, std::string_view firm_name) {
    std::string out(solicitor_name);
    // The line break is added only between two names. The test is for empty, not blank, so a name
    // of spaces still takes its line.
    if (!firm_name.empty()) out += (out.empty() ? "" : "\n") + std::string(firm_name);
    return out;
}

namespace {
template <class Parts>
std::string join_present(const Parts& parts, std::string_view separator) {
    std::string out;
    for (std::string_view p : parts) {
        // Blank parts are skipped, but the others are added untrimmed.
        if (text::is_blank_text(p)) continue;
        if (!out.empty()) out += separator;
        out += p;
    }
    return out;
}
}  // namespace

std::string joined_present(std::initializer_list<std::string_view> parts, std::string_view separator) {
    return join_present(parts, separator);
}

std::string joined_present(const std::vector<std::string>& parts, std::string_view separator) {
    return join_present(parts, separator);
}

std::string firm_contact_line(std::string_view phone, std::string_view email) {
    // Blankness is tested before the label goes on, since "Tel: " alone would count as a part with
    // something to say.
    const std::string tel = text::is_blank_text(phone) ? std::string() : "Tel: " + std::string(phone);
    const std::string mail = text::is_blank_text(email) ? std::string() : "Email: " + std::string(email);
    return joined_present({tel, mail}, " | ");
}

}  // namespace tb::docgen
