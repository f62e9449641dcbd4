/*
 * Turns the builder's records into the text its letters and forms print, and finds a few facts in
 * text that was typed. Display lines are built in layers: a folio's short line feeds its full line
 * and a property's list, and the letter joins such lists into its template values. For money, one
 * function decides which applications take a price and another writes the figure; the hub autofill
 * uses the same pair, so a form and a stored record show the same amount. The folio check and
 * county search serve that autofill before anything is saved. The one thing kept between calls is
 * a constant list of counties.
 */
#include "modules/pra_builder/engine/text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/file_names.hpp"
#include "base/text_replace.hpp"
#include "base/text_trim.hpp"
#include "services/docgen/document_day.hpp"
#include "services/docgen/text_render.hpp"
#include "base/euro_text.hpp"

namespace tb::pra {

namespace {

// An unknown name becomes nullopt and the parser's error text is dropped, so a caller learns only
// that the name did not match.
template <class E>
std::optional<E> enum_from_name(std::string_view text) {
    auto r = json::parse_enum_name<E>(text);
    if (!r.ok()) return std::nullopt;
    return r.value();
}

// Compares ranges directly, so the process locale has no effect. The bytes of an accented UTF-8
// letter are not letters here, which means the county search sees them as the edge of a word.
bool ascii_alpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::string_view form_type_text(FormType t) { return json::enum_name(t); }
std::optional<FormType> form_type_from_name(std::string_view text) { return enum_from_name<FormType>(text); }

// The enum's value is the index, unchecked, so the order here must follow FormType's declaration.
// A new form needs an entry here, in form_type_title and in the JSON names in records/detail.cpp.
std::string_view form_type_label(FormType t) {
    static constexpr std::array<std::string_view, 8> kLabels = {"LR Form 1",  "LR Form 3",  "LR Form 17", "LR Form 19",
                                                                 "ROD Form 1", "ROD Form 2", "ROD Form 3", "ROD Form 6"};
    return kLabels[static_cast<std::size_t>(t)];
}

std::string_view form_type_title(FormType t) {
    static constexpr std::array<std::string_view, 8> kTitles = {
        "Application for First Registration",
        "Solicitor's Certificate (First Registration)",
        "Application for Registration / Entry in the Land Registry",
        "Application for Registration of Ownership (Compulsory First Registration)",
        "Application for Registration in the Registry of Deeds",
        "Application for Registration of a Lease",
        "Application for Registration of a Mortgage / Charge",
        "Application for Registration of a Discharge"};
    return kTitles[static_cast<std::size_t>(t)];
}

std::string_view lr17_category_text(Lr17Category c) { return json::enum_name(c); }
std::optional<Lr17Category> lr17_category_from_name(std::string_view text) { return enum_from_name<Lr17Category>(text); }

// Indexed by value in Lr17Category's order. An absent category takes entry 0, which agrees with
// carries_consideration, where a Form 17 without a category counts as a transfer.
std::string_view lr17_category_label(const std::optional<Lr17Category>& c) {
    static constexpr std::array<std::string_view, 10> kLabels = {
        "Transfer", "Charge",         "Discharge",      "Transmission", "Lease",
        "Sub-Charge", "Note of Charge", "Change of Name", "Easement",     "Other Entry"};
    return c ? kLabels[static_cast<std::size_t>(*c)] : kLabels[0];
}

std::string_view matter_status_text(MatterStatus s) { return json::enum_name(s); }
std::string_view tenure_text(Tenure t) { return json::enum_name(t); }
std::string_view sync_status_text(SyncStatus s) { return json::enum_name(s); }

std::string folio_short_line(const Folio& f) { return f.folio_number + " (" + f.county + ")"; }

std::string folio_line(const Folio& f) {
    std::string out = folio_short_line(f);
    if (f.description && !f.description->empty()) out += std::string(kSep) + *f.description;
    return out;
}

std::string folio_list(const PropertyWithFolios& p) {
    if (p.folios.empty()) return std::string(kEmDash);
    std::vector<std::string> parts;
    for (const auto& f : p.folios) parts.push_back(folio_short_line(f));
    return text::join(parts, ", ");
}

std::vector<std::string> folio_lines(const std::vector<PropertyWithFolios>& properties) {
    std::vector<std::string> out;
    for (const auto& p : properties)
        for (const auto& f : p.folios) out.push_back(folio_line(f));
    return out;
}

std::vector<std::string> property_address_lines(const std::vector<PropertyWithFolios>& properties) {
    std::vector<std::string> out;
    for (const auto& p : properties) out.push_back(p.property.address);
    return out;
}

// Numbered by place in the vector, from 1, and not by sort_order: the first entry might read "1.
// LR Form 17 — Transfer of house".
std::vector<std::string> application_lines(const std::vector<ApplicationWithParties>& applications) {
    std::vector<std::string> out;
    int n = 0;
    for (const auto& a : applications)
        out.push_back(std::to_string(++n) + ". " + std::string(form_type_label(a.application.form_type)) +
                      std::string(kSep) + a.application.title);
    return out;
}

std::vector<std::string> checklist_lines(const std::vector<ChecklistItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(std::string(i.completed ? "[x] " : "[ ] ") + i.label);
    return out;
}

// The singular property_address is the first property's only, while the plural keys put one entry
// on each line. An empty list joins to empty text, so a matter without properties still renders.
std::string render_pra_letter(const CustomTemplate& tpl, const MatterDetail& d, const PraFirmSettings& firm,
                              std::string_view today) {
    const auto& m = d.matter;
    const std::string date = today.empty() ? docgen::document_day_words() : std::string(today);
    // Each value goes in as it is, never filled again (a name holding
    // "{{eircode}}" prints as typed). A value the firm or the matter lacks
    // leaves the empty text, and the template's line around it stays as the
    // firm wrote it.
    return docgen::replace_named_fields(
        tpl.content,
        {
            {"firm_name", firm.firm_name},
            {"address_line1", firm.address_line1},
            {"address_line2", firm.address_line2.value_or("")},
            {"city", firm.city},
            {"county", firm.county},
            {"eircode", firm.eircode},
            {"phone", firm.phone},
            {"email", firm.email},
            {"website", firm.website.value_or("")},
            {"date", date},
            {"matter_title", m.title},
            {"matter_reference", m.reference.value_or("")},
            {"client_name", m.client_name.value_or("")},
            {"client_reference", m.client_reference.value_or("")},
            {"property_address", d.properties.empty() ? std::string() : d.properties.front().property.address},
            {"property_addresses", text::join(property_address_lines(d.properties), "\n")},
            {"folio_numbers", text::join(folio_lines(d.properties), "\n")},
            {"applications_summary", text::join(application_lines(d.applications), "\n")},
            {"checklist_summary", text::join(checklist_lines(d.checklist_items), "\n")},
            {"fee_note", firm.default_fee_note.value_or("")},
        });
}

// Rounds with the current rounding mode, by default halves to the even number: 350000.5 gives
// "€350000" and 350001.5 gives "€350002". Use hub_consideration where the cents must survive.
std::string consideration_from_price(double price) {
    return "\xE2\x82\xAC" + money::fixed_decimals(std::nearbyint(price), 0);
}

// Fixed to_chars without a precision writes the fewest digits that read back as the same double,
// so 350000.0 gives "€350000" and 350000.5 gives "€350000.5". The buffer holds the longest such
// text a double can need (over 300 characters), which is why the error code is not read.
std::string hub_consideration(double price) {
    char buf[400];
    const auto end = std::to_chars(buf, buf + sizeof buf, price, std::chars_format::fixed).ptr;
    return "\xE2\x82\xAC" + std::string(buf, end);
}

bool carries_consideration(const Application& app) {
    return app.form_type == FormType::lr_form_17 && (!app.lr17_category || *app.lr17_category == Lr17Category::transfer);
}

// Goes through every application that carries a consideration, where the hub autofill fills only
// the first. Text consisting of blanks counts as missing; any other entry stays. Without a price
// the record is left unchanged.
void fill_considerations_from_price(MatterDetail& d, const std::optional<double>& purchase_price) {
    if (!purchase_price) return;
    for (auto& a : d.applications) {
        auto& app = a.application;
        if (carries_consideration(app) && (!app.consideration || text::is_blank_text(*app.consideration)))
            app.consideration = hub_consideration(*purchase_price);
    }
}

// Blank passes, so a record can hold a folio whose number is not known yet; callers that need a
// real number test for blank themselves, as the hub autofill does. Surrounding space is ignored
// for the check only, and the caller's text is not altered.
bool folio_number_valid(std::string_view folio_number) {
    const std::string_view t = text::trim_unicode_space(folio_number);
    if (t.empty()) return true;
    std::size_t i = 0;
    auto letter = [&](std::size_t at) { return at < t.size() && ascii_alpha(static_cast<unsigned char>(t[at])); };
    if (!letter(0) || !letter(1)) return false;
    i = 2;
    // In "DN12345F" the letters take i to 2, five digits take it to 7 and the F to 8, the full
    // length, so it passes. "DN1234567" fails on its seven digits, and "DN123FX" fails because i
    // stops at 6 of 7.
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (digits < 1 || digits > 6) return false;
    if (i < t.size() && letter(i)) ++i;
    return i == t.size();
}

std::string county_from_address(std::string_view address) {
    static const std::vector<std::string> kByLength = [] {
        std::vector<std::string> names = {"Carlow",   "Cavan",  "Clare",     "Cork",      "Donegal",  "Dublin",
                                          "Galway",   "Kerry",  "Kildare",   "Kilkenny",  "Laois",    "Leitrim",
                                          "Limerick", "Longford", "Louth",   "Mayo",      "Meath",    "Monaghan",
                                          "Offaly",   "Roscommon", "Sligo",  "Tipperary", "Waterford", "Westmeath",
                                          "Wexford",  "Wicklow"};
        // The order decides which county wins when the last pass finds several; names of equal
        // length keep the order of the list above.
        std::stable_sort(names.begin(), names.end(),
                         [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        return names;
    }();
    const std::string lower = ascii_lower(address);
    auto named = [&](std::string_view lead) -> std::string {
        for (const auto& name : kByLength) {
            const std::string needle = std::string(lead) + ascii_lower(name);
            // A hit inside a longer word is rejected and the search resumes one byte on, so
            // "Corkagh, Cork" still finds the second "Cork".
            for (std::size_t at = lower.find(needle); at != std::string::npos; at = lower.find(needle, at + 1)) {
                const bool starts = at == 0 || !ascii_alpha(static_cast<unsigned char>(lower[at - 1]));
                const std::size_t end = at + needle.size();
                const bool ends = end == lower.size() || !ascii_alpha(static_cast<unsigned char>(lower[end]));
                if (starts && ends) return name;
            }
        }
        return {};
    };
    // The county the address names as such comes first, then a Dublin
    // postal district: "12 Kildare Street, Dublin 2" is in Dublin, and
    // "Dublin Road, Naas, Co. Kildare" in Kildare.
    if (auto county = named("co. "); !county.empty()) return county;
    if (lower.find(", dublin") != std::string::npos) return "Dublin";
    // With neither "Co." nor a Dublin part, the longest county name present wins, wherever it
    // stands: "Cork Road, Waterford" gives Waterford.
    return named("");
}

std::string sanitize_file_stem(std::string_view text) {
    // The shared folder-safe rule, with the hyphens kept.
    std::vector<std::string> parts;
    // Each piece between hyphens is cleaned separately and the hyphens are put back by the join.
    // Text without a hyphen is a single piece, added after the loop.
    std::size_t start = 0;
    for (std::size_t dash = text.find('-'); dash != std::string_view::npos; dash = text.find('-', start)) {
        parts.push_back(files::folder_safe_name(text.substr(start, dash - start)));
        start = dash + 1;
    }
    parts.push_back(files::folder_safe_name(text.substr(start)));
    return text::join(parts, "-");
}

}  // namespace tb::pra
