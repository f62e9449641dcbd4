/*
 * Maps the matter's merge fields onto the AcroForm fields of LR Form 17 and reports that mapping
 * as a dry run. The purchaser text is split into applicants first, because their number decides
 * whether the vendor takes the second applicant's boxes. Text values pass through put, which
 * leaves blank ones out. The dry run builds the same map and reads its report from it, so the two
 * cannot drift apart.
 */
#include "modules/official_forms/engine/lr17_fields.hpp"

#include "base/text_fold.hpp"
#include "base/text_replace.hpp"
#include "base/text_trim.hpp"
#include "base/utf8.hpp"

namespace tb::official_forms {

namespace {

std::string value_of(const MergeFields& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second;
}

bool is_and(std::string_view w) { return text::lower_ascii(w) == "and"; }

// The last word that is neither "and" nor holds an "&": the family name that
// joint purchasers share.
std::string last_name_word(std::string_view name) {
    auto ws = text::split_words(name);
    for (auto it = ws.rbegin(); it != ws.rend(); ++it)
        if (!is_and(*it) && it->find('&') == std::string::npos) return *it;
    return {};
}

std::string trimmed(std::string_view s) { return std::string(text::trim_unicode_space(s)); }

// Dropping empty values here keeps the map's promise that a field present has text; a later value
// for the same field replaces the earlier one.
void put(FieldValueMap& m, const std::string& field, const std::string& value) {
    if (!value.empty()) m[field] = value;
}

}  // namespace

ApplicantName split_person_name(std::string_view name) {
    std::string t = trimmed(name);
    if (t.empty()) return {};
    // The forename comes from the part before the first "&" or " and ", the surname from the whole
    // text: "John & Nora Teal" gives (John, Teal).
    std::string first_part = t.substr(0, t.find('&'));
    if (auto p = first_part.find(" and "); p != std::string::npos) first_part.resize(p);
    first_part = trimmed(first_part);
    auto ws = text::split_words(first_part);
    ApplicantName out;
    // No words are left when the text starts with "&"; the forename is then empty.
    out.forename = ws.empty() ? first_part : ws.front();
    out.surname = last_name_word(t);
    return out;
}

std::vector<ApplicantName> split_joint_names(std::string_view names) {
    std::string t = trimmed(names);
    if (t.empty()) return {};
    std::string joined = t;
    // One spelling of the joiner leaves a single separator to search for. An "&" without spaces
    // around it does not split the names.
    text::replace_all(joined, " & ", " and ");
    // Split at " and " in any letter case; each part keeps its own case.
    std::vector<std::string> parts;
    // Folding ASCII letters keeps each byte in its place, so positions found in `lowered` are
    // valid in `joined`.
    const std::string lowered = text::lower_ascii(joined);
    std::size_t start = 0;
    while (true) {
        std::size_t p = lowered.find(" and ", start);
        std::string piece = trimmed(std::string_view(joined).substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (!piece.empty()) parts.push_back(std::move(piece));
        if (p == std::string::npos) break;
        // Five is the length of " and ".
        start = p + 5;
    }
    // Fewer than two parts means no joint names: the text goes through the single-name rule as it
    // was given.
    if (parts.size() < 2) return {split_person_name(t)};
    const std::string shared = last_name_word(t);
    std::vector<ApplicantName> out;
    for (const auto& part : parts) {
        auto ws = text::split_words(part);
        // A part with two or more words keeps its own surname, made of everything after the first
        // word; a single word borrows the shared one. "John and Nora Anne Teal" gives (John, Teal)
        // and (Nora, Anne Teal), whereas "Nora Anne Teal" alone gives (Nora, Teal).
        if (ws.size() >= 2) {
            std::string rest;
            for (std::size_t i = 1; i < ws.size(); ++i) rest += (i > 1 ? " " : "") + ws[i];
            out.push_back({ws.front(), rest});
        } else if (ws.size() == 1) {
            out.push_back({ws.front(), shared});
        } else {
            out.push_back({"", shared});
        }
    }
    return out;
}

Lr17FieldMap build_lr17_field_map(const MergeFields& merge) {
    Lr17FieldMap out;
    if (merge.empty()) return out;
    auto& f = out.fields;

    std::string purchaser = value_of(merge, "purchaser_name");
    // The client stands in as purchaser only when the purchaser field is absent or empty.
    if (purchaser.empty()) purchaser = value_of(merge, "client_name");
    auto applicants = split_joint_names(purchaser);
    const std::string vendor = value_of(merge, "vendor_name");
    if (!applicants.empty()) {
        put(f, "Text_FirstApplicant_Name", applicants[0].forename);
        put(f, "Text_FirstApplicant_Surname", applicants[0].surname);
    }
    // A second purchaser has first claim on the second applicant's boxes; the vendor is then only
    // mentioned in a note.
    if (applicants.size() >= 2) {
        put(f, "Text_SecondApplicant_FirstName", applicants[1].forename);
        put(f, "Text_SecondApplicant_Surname", applicants[1].surname);
        if (!vendor.empty())
            out.notes.push_back("Joint purchasers mapped to applicants; vendor not placed in SecondApplicant: " + vendor);
    } else if (!vendor.empty()) {
        auto v = split_person_name(vendor);
        put(f, "Text_SecondApplicant_FirstName", v.forename);
        put(f, "Text_SecondApplicant_Surname", v.surname);
        out.notes.push_back("Single purchaser \xE2\x80\x94 vendor mapped to SecondApplicant fields.");
    }

    put(f, "Text_FirstApplicant_Address", value_of(merge, "property_address"));

    if (std::string folio = value_of(merge, "folio_number"); !folio.empty()) {
        // Only the folio before the first comma is used, one character to a box and six at most:
        // "12345F, 678" fills the boxes with 1, 2, 3, 4, 5 and F.
        folio = trimmed(folio.substr(0, folio.find(',')));
        auto chars = utf8::chars(folio);
        for (std::size_t i = 0; i < chars.size() && i < 6; ++i)
            put(f, "Text Field_2_Folio_" + std::to_string(i + 1), std::string(chars[i]));
    }

    put(f, "Text_LodgedByReference", value_of(merge, "matter_reference"));
    // Field names are lookup keys, so their spelling must stay as it is. The report rows use this
    // same name; changed only here, the dry run would list the solicitor as missing.
    put(f, "Text_LogdgeBySolicitor", value_of(merge, "solicitor_name"));
    put(f, "Text_7_NameOfFirm", value_of(merge, "firm_name"));
    put(f, "Text_LodgedByEmail", value_of(merge, "email"));
    put(f, "Text_7_Date", value_of(merge, "date"));

    std::string address;
    for (const char* k : {"address_line1", "address_line2", "city", "county", "eircode"}) {
        std::string v = value_of(merge, k);
        if (v.empty()) continue;
        // Empty parts are skipped before the separator is added, so "1 Main Street" and "Cork"
        // alone give "1 Main Street, Cork".
        address += (address.empty() ? "" : ", ") + v;
    }
    put(f, "Text_7_Address", address);
    put(f, "Text_LodgedByAddress", address);

    if (std::string price = trimmed(value_of(merge, "purchase_price")); !price.empty()) {
        while (price.rfind("EUR", 0) == 0) price.erase(0, 3);
        // Removing the currency code leaves the space behind it: "EUR 250,000" becomes " 250,000"
        // and then "250,000". A price of just "EUR" ends up empty, and put drops it.
        price = trimmed(price);
        put(f, "Text_Sale_Consideration1", price);
        put(f, "Text_Sale_Consideration2", price);
    }

    const std::string type = text::lower_ascii(value_of(merge, "matter_type"));
    const std::string subject = text::lower_ascii(value_of(merge, "case_subject"));
    // Either text is enough, and a match anywhere in it counts, so "ResidentialPurchase" ticks
    // both boxes.
    if (type.find("purchase") != std::string::npos || subject.find("purchase") != std::string::npos) {
        f["Check Box_1_Dealing_Trasnfer"] = "Yes";
        f["Check Box_1_DocLodged_Yes"] = "Yes";
    }
    return out;
}

FormFillReport plan_acroform_fill(const MergeFields& merge) {
    auto map = build_lr17_field_map(merge);
    FormFillReport r;
    r.tier = "acroform";
    // Only these rows can report missing data; other fields without a value go unmentioned.
    for (const auto& row : LR17_REPORT_ROWS) {
        const std::string field(row.field), label(row.label);
        if (map.fields.count(field)) r.applied.push_back(field + " \xE2\x86\x90 " + label);
        else r.skipped_missing_data.push_back(label + " (no value for " + field + ")");
    }
    for (const auto& [key, value] : map.fields) {
        bool covered = false;
        // Applied lines begin with their field name, so a prefix test finds the fields already
        // listed. This relies on no field name being the beginning of another.
        for (const auto& line : r.applied) covered = covered || line.rfind(key, 0) == 0;
        if (!covered) r.applied.push_back(key + "=" + value);
    }
    r.notes = std::move(map.notes);
    return r;
}

}  // namespace tb::official_forms
