/*
 * Builds the pieces of text that the register's letters and exports are made of. The undertaking
 * lists share one path: a filter picks the undertakings, a formatter turns each into a line, and
 * the lines are joined. The template filler calls those lists, adds the matter's details and
 * today's date, and hands the values to the shared field replacer. The remaining functions make
 * file names, matter lines and shortened titles, and look requisition keys up in a fixed table.
 */
#include "modules/undertakings_register/engine/letters.hpp"
#include "base/iso_date.hpp"

#include <chrono>
#include <utility>
#include <vector>

#include <cstdio>
#include "modules/undertakings_register/engine/clock.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::undertakings {

namespace {

using S = UndertakingStatus;

// The newline goes between lines only, with none at the end, and an empty list gives an empty
// string. The template around a placeholder therefore decides the spacing after it.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

// Keeps the order of the matter's undertakings; keep chooses and line formats, so a new list needs
// only those two.
template <class Keep, class Line>
std::string lines_of(const UrMatterDetail& d, Keep keep, Line line) {
    std::vector<std::string> out;
    for (const auto& u : d.undertakings)
        if (keep(u)) out.push_back(line(u));
    return join_lines(out);
}

std::string dashed(const Undertaking& u) { return "- " + u.title; }


// Key first, category second. Both lookups below scan this one table, so a key added here is
// recognised and given its category together.
constexpr std::pair<std::string_view, std::string_view> kRequisitionKeys[] = {
    {"vacant_possession", "completion"},     {"rates_arrears", "financial"},
    {"lpt_arrears", "financial"},            {"nppr_unpaid", "financial"},
    {"mud_arrears", "financial"},            {"irish_water_arrears", "financial"},
    {"lis_pendens", "title"},                {"defective_grant", "title"},
    {"charges_discharged", "title"},         {"judgment_registered", "title"},
    {"boundary_discrepancy", "title"},       {"sewage", "compliance"},
    {"water_mains", "compliance"},           {"electricity_gas", "compliance"},
    {"vacant_sites_levy", "planning"},       {"unauthorised_works", "planning"},
    {"planning_enforcement", "planning"},    {"vacant_sites_register", "planning"},
    {"lease_term_short", "management"},      {"apartment_management", "management"},
};

}  // namespace

namespace {
// Used by both the check and the list below, so the check is true exactly when the list has at
// least one line. A breached or draft undertaking does not count.
bool is_outstanding(const Undertaking& u) { return u.status == S::active || u.status == S::pending_fulfilment; }
}  // namespace

bool has_outstanding_undertakings(const UrMatterDetail& d) {
    for (const auto& u : d.undertakings)
        if (is_outstanding(u)) return true;
    return false;
}

std::string format_outstanding_undertakings(const UrMatterDetail& d) {
    return lines_of(d, is_outstanding,
                    [](const Undertaking& u) { return "- " + u.title + " (" + std::string(status_name(u.status)) + ")"; });
}

std::string format_fulfilled_undertakings(const UrMatterDetail& d) {
    return lines_of(d, [](const Undertaking& u) { return u.status == S::fulfilled; }, dashed);
}

std::string format_discharged_undertakings(const UrMatterDetail& d) {
    return lines_of(d, [](const Undertaking& u) { return u.status == S::discharged; }, dashed);
}

// Takes in every status, drafts and breached ones included. The due date is printed as stored,
// without being parsed, so a text that is not a readable date still appears.
std::string format_undertakings_summary(const UrMatterDetail& d) {
    return lines_of(
        d, [](const Undertaking&) { return true; },
        [](const Undertaking& u) {
            return "- " + u.title + " [" + std::string(status_name(u.status)) + "] \xE2\x80\x94 " +
                   u.due_date.value_or("no due date");
        });
}

// All the lists are built on each call, whether or not the template mentions them. The date comes
// from ur_today, so a day held by ScopedUrToday shows in the letter as well.
std::string fill_ur_template(std::string_view tmpl, const UrMatterDetail& d, const UrSettings& s,
                             std::string_view matter_title, const std::optional<std::string>& matter_reference) {
    // A letter prints every line of its template, a field with no value
    // left empty in its line ("Our ref: " for a matter with no reference).
    return docgen::replace_named_fields(tmpl, {{"matter_reference", matter_reference.value_or("")},
                                            {"matter_title", std::string(matter_title)},
                                            {"property_address", d.property.address},
                                            {"date", dates::long_date_words_two_digit_day(ur_today())},
                                            {"outstanding_undertakings", format_outstanding_undertakings(d)},
                                            {"fulfilled_undertakings", format_fulfilled_undertakings(d)},
                                            {"discharged_undertakings", format_discharged_undertakings(d)},
                                            {"undertakings_summary", format_undertakings_summary(d)},
                                            {"disclaimer", s.disclaimer_text}});
}

// The two register kinds share a stem and differ only by extension, which is passed without its
// dot: "register_xlsx" with "xlsx" gives "Undertakings_Register.xlsx".
std::string ur_export_file_name(std::string_view kind, std::string_view extension) {
    std::string stem = "Export";
    if (kind == "register" || kind == "register_xlsx") stem = "Undertakings_Register";
    else if (kind == "chase_letter") stem = "Undertaking_Chase_Letter";
    else if (kind == "cover_letter") stem = "Undertakings_Cover_Letter";
    else if (kind == "discharge_letter") stem = "Undertaking_Discharge_Letter";
    else if (kind == "fulfilment_letter") stem = "Undertaking_Fulfilment_Letter";
    return stem + "." + std::string(extension);
}

std::string matter_line(std::string_view title, const std::optional<std::string>& reference) {
    // A reference that is present but empty counts as none, which avoids a trailing "()".
    if (reference && !reference->empty()) return std::string(title) + " (" + *reference + ")";
    return std::string(title);
}

// The limit is in bytes, not characters. The ellipsis takes three bytes in UTF-8, so 117 kept
// bytes plus the ellipsis come to the same 120 that an uncut text may have. If a three-byte
// character fills bytes 116 to 118, byte 117 is a continuation byte, the cut moves back to 116,
// and the result is 119 bytes long.
std::string truncate_undertaking_title(std::string_view text) {
    if (text.size() <= 120) return std::string(text);
    std::size_t cut = 117;
    // Step back over continuation bytes so the cut lands on a character's start.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "\xE2\x80\xA6";
}

bool is_undertaking_requisition_key(std::string_view key) {
    for (const auto& [k, _] : kRequisitionKeys)
        if (k == key) return true;
    return false;
}

// An unknown key is not an error here; a caller that must tell it apart asks
// is_undertaking_requisition_key first.
std::string requisition_key_category(std::string_view key) {
    for (const auto& [k, c] : kRequisitionKeys)
        if (k == key) return std::string(c);
    return "general";
}

}  // namespace tb::undertakings
