/*
 * Pure decisions and text building for the official forms: the code works only on the strings,
 * maps and time it is handed, and opens no file, table or clock. The download rules turn an
 * answer's headers, address and stored values into a format, a label and a staleness verdict. The
 * Word fill rules turn a form's placeholder map and the matter's fields into token values. The
 * listings all pass through shown_fields first, so matter type and stage read the same in each of
 * them.
 */
#include "modules/official_forms/engine/form_rules.hpp"

#include <algorithm>

#include "db/app_meta.hpp"
#include "base/text_fold.hpp"
#include "json/json.hpp"
#include "records/matter/matter.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/docgen/word_files.hpp"

namespace tb::official_forms {

namespace {

// Only `text` is folded, so `suffix` must be given in lower case: "FORM.PDF" matches ".pdf", but
// nothing matches ".PDF".
bool ends_with_ci(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    return text::lower_ascii(text.substr(text.size() - suffix.size())) == suffix;
}

std::string value_of(const MergeFields& m, const std::string& k) {
    auto it = m.find(k);
    return it == m.end() ? std::string() : it->second;
}

}  // namespace

std::string detect_form_format(std::string_view url, std::string_view ct, std::string_view stored) {
    // The tests run from strongest to weakest evidence, and any sign of a PDF outranks the Word
    // ones. The type is searched, not compared, so parameters after "application/pdf" do no harm.
    // A type such as "application/msword" matches neither search and leaves the choice to the
    // address, then to the stored format.
    if (ct.find("pdf") != std::string_view::npos) return "pdf";
    if (!url.empty() && ends_with_ci(url, ".pdf")) return "pdf";
    if (ct.find("wordprocessingml") != std::string_view::npos) return "docx";
    if (!url.empty() && ends_with_ci(url, ".docx")) return "docx";
    if (!url.empty() && ends_with_ci(url, ".doc")) return "doc";
    const std::string s = text::lower_ascii(stored);
    if (s == "pdf") return "pdf";
    if (s == "doc") return "doc";
    // Any other stored text, the empty one included, counts as "docx".
    return "docx";
}

std::optional<std::string> uploaded_file_format(std::string_view bytes) {
    // The signature must be the very first bytes; an empty upload fails here.
    if (bytes.starts_with("%PDF-")) return "pdf";
    if (docgen::is_word_package(bytes)) return "docx";
    return std::nullopt;
}

std::string fetched_version_label(std::string_view short_code, const std::optional<std::string>& last_modified,
                                  std::string_view today) {
    // An empty Last-Modified dates nothing: the day of the fetch stands in.
    const bool dated = last_modified && !last_modified->empty();
    // The escaped bytes are an em dash in UTF-8.
    return std::string(short_code) + " \xE2\x80\x94 fetched " + (dated ? *last_modified : std::string(today));
}

bool is_stale(const std::optional<std::string>& last_fetched, std::chrono::system_clock::time_point now) {
    // A form with no fetch time, or one that does not parse, is reported as not stale. A time
    // later than `now` gives a negative age and is not stale either.
    if (!last_fetched) return false;
    auto t = db::parse_rfc3339(*last_fetched);
    if (!t) return false;
    auto age = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()) -
               t->time_since_epoch();
    // 365 × 86,400 seconds. The comparison is strict, so a form fetched exactly 365 days ago is
    // still current.
    return age > std::chrono::seconds(31'536'000);
}

docgen::TokenMap build_word_fill_values(const PlaceholderMap& map, const MergeFields& merge) {
    docgen::TokenMap out;
    for (const auto& [token, m] : map) {
        std::string v = value_of(merge, m.field_key);
        // A field that is absent and one that is empty both take the fallback.
        out[token] = v.empty() ? m.fallback : v;
    }
    // This loop must run second, because its assignments are what let a merge field win. An empty
    // value wins too: with "{{lender}}" mapped to the fallback "none" and an empty lender field,
    // the token ends up empty.
    for (const auto& [key, value] : merge) {
        out["{{" + key + "}}"] = value;
        out["{" + key + "}"] = value;
    }
    return out;
}

docgen::PlaceholderMap fill_placeholder_map(const PlaceholderMap& map) {
    docgen::PlaceholderMap out;
    // Copied member by member between two separate types, so a member added to the mapping reaches
    // the shared fills only if it is added here.
    for (const auto& [token, m] : map) out[token] = docgen::PlaceholderMapping{m.field_key, m.fallback, m.format};
    return out;
}

std::string field_label(std::string_view key) {
    std::string s(key);
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

const std::vector<std::string>& particulars_keys() {
    // Built once and kept for the life of the program, so callers may hold the reference. The
    // order here is the order printed.
    static const std::vector<std::string> keys = {
        "matter_reference", "client_name", "vendor_name",     "purchaser_name", "property_address", "folio_number",
        "purchase_price",   "lender",      "completion_date", "firm_name",      "solicitor_name",   "date"};
    return keys;
}

namespace {

// The field's variant name, when it is one of `E`'s, turned into the label
// `label_of` gives; any other text stays as it is.
template <typename E, typename Label>
void show_by_label(MergeFields& fields, const std::string& key, Label label_of) {
    auto it = fields.find(key);
    if (it == fields.end()) return;
    const auto& meta = json::enum_meta<E>();
    // The index doubles as the enum value, so the names in the metadata must follow the
    // enumerators, counted from zero. Returning at the first match keeps the new label from being
    // compared again.
    for (std::size_t i = 0; i < meta.count; ++i)
        if (docgen::variant_name(meta.names[i]) == it->second) {
            it->second = std::string(label_of(static_cast<E>(i)));
            return;
        }
}

}  // namespace

MergeFields shown_fields(const MergeFields& fields) {
    MergeFields out = fields;
    show_by_label<matter::MatterType>(out, "matter_type", [](matter::MatterType t) { return matter::matter_type_label(t); });
    show_by_label<matter::MatterStage>(out, "stage", [](matter::MatterStage s) { return matter::matter_stage_label(s); });
    return out;
}

std::vector<std::string> particulars_lines(const MergeFields& fields) {
    const MergeFields merge = shown_fields(fields);
    std::vector<std::string> out;
    for (const auto& k : particulars_keys())
        if (auto v = value_of(merge, k); !v.empty()) out.push_back(field_label(k) + ": " + v);
    std::vector<std::pair<std::string, std::string>> rest;
    for (const auto& [k, v] : merge) {
        if (v.empty()) continue;
        // Keys already printed in the first pass are left out, so no field appears twice.
        if (std::find(particulars_keys().begin(), particulars_keys().end(), k) != particulars_keys().end()) continue;
        rest.emplace_back(field_label(k), v);
    }
    // Sorting by label differs from key order, because a space sorts before digits and "_" after
    // them: the keys "line1", "line_a" become "line a", "line1". Equal labels keep the order of
    // the map.
    std::stable_sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [label, v] : rest) out.push_back(label + ": " + v);
    return out;
}

std::vector<std::string> schedule_lines(const MergeFields& merge) {
    std::vector<std::string> out;
    // No sort here: the lines follow the map's own order, and the particulars keys get no
    // precedence.
    for (const auto& [k, v] : shown_fields(merge))
        if (!v.empty()) out.push_back(field_label(k) + ": " + v);
    return out;
}

std::string form_listing_text(std::string_view display_name, std::string_view version_label,
                              const MergeFields& merge) {
    std::string out = "Official form: " + std::string(display_name) + " (" + std::string(version_label) + ")";
    // Each line brings its own leading newline, so a matter without values gives the heading
    // alone, with no line break at the end.
    for (const auto& line : schedule_lines(merge)) out += "\n" + line;
    return out;
}

// Compared exactly, so a display label or a name in other letter case gets no notice.
bool matter_type_gets_engagement_notice(std::string_view t) {
    return t == "residential_purchase" || t == "residential_sale" || t == "purchase_and_sale" ||
           t == "remortgage_transfer" || t == "probate_estate_sale" || t == "commercial_property";
}

// `wanted` is not folded and must be given in lower case.
bool format_is(std::string_view format, std::string_view wanted) { return text::lower_ascii(format) == wanted; }

}  // namespace tb::official_forms
