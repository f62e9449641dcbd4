/*
 * Holds the printed texts that take matter data in the two forms, and works out what would replace
 * each. A short code selects a rule table, live_rule_value turns one rule and the matter's fields
 * into the replacement, and the dry run sorts each rule of the table into one of three lists:
 * planned, lacking data, or needle not found. Nothing is written to a document here.
 */
#include "modules/official_forms/engine/live_rules.hpp"

#include "base/utf8.hpp"
#include "services/docgen/docx_fill.hpp"

namespace tb::official_forms {

namespace {

// Blanks on the printed forms are runs of spaces, and their exact number is part of the needle.
std::string sp(std::size_t n) { return std::string(n, ' '); }

LiveInjectionRule rule(std::string needle, std::vector<std::string> keys, std::string separator, std::string prefix,
                       std::string suffix, std::optional<std::string> fixed = std::nullopt) {
    return LiveInjectionRule{std::move(needle), std::move(keys), std::move(separator), std::move(prefix),
                             std::move(suffix), std::move(fixed)};
}

const std::vector<LiveInjectionRule>& lr_form_2_rules() {
    // The whole needle is replaced, so prefix and suffix put back the printed words around the
    // value: with client_name "Nora Teal", "I, A.B., of" becomes "I, Nora Teal, of". The order of
    // the rules matters, as they are applied one after another.
    static const std::vector<LiveInjectionRule> rules = {
        rule("I, A.B., of", {"client_name"}, "", "I, ", ", of"),
        rule("of" + sp(69) + "make oath", {"property_address"}, "", "of ", " make oath"),
        rule("County ", {"property_county"}, "", "County ", ""),
        rule("deed dated" + sp(20), {"completion_date"}, "", "deed dated ", " "),
        rule("from C.D. to E.F.", {"vendor_name", "client_name"}, " to ", "from ", ""),
        rule(std::string(14, '-'), {"property_address"}, "", "", ""),
        rule("lettered" + sp(10) + "(which", {"folio_number"}, "", "lettered ", " (which"),
        rule("I." + sp(2) + "X.Y., hereby", {"solicitor_name"}, "", "I. ", ", hereby"),
        rule(", I know X.Y., who", {"solicitor_name"}, "", ", I know ", ", who"),
        rule("Sworn this the" + sp(8) + "day of" + sp(13) + ", 20" + sp(2), {"date"}, "", "Sworn ", ", "),
        rule("in the county of" + sp(49), {"property_county"}, "", "in the county of ", ""),
    };
    return rules;
}

const std::vector<LiveInjectionRule>& lr_form_3_rules() {
    // The second rule carries a fixed text: it writes back the printed words with a space in
    // front, and solicitor_name only decides whether it applies. In the last rule a date of "3 May
    // 2024" gives "Dated 3 May 2024.".
    static const std::vector<LiveInjectionRule> rules = {
        rule("I " + std::string(29, '_'), {"solicitor_name"}, "", "I ", ""),
        rule("am the solicitor for", {"solicitor_name"}, "", "", "", std::string(" am the solicitor for")),
        rule("(insert full name and address of the applicant)", {"client_name", "property_address"}, ", ", "", ""),
        rule(sp(12) + "day of" + sp(21) + ",", {"completion_date"}, "", " day of ", ","),
        rule("Dated this" + sp(16) + "day of" + sp(24) + "20" + sp(2) + ".", {"date"}, "", "Dated ", "."),
    };
    return rules;
}

}  // namespace

const std::vector<LiveInjectionRule>* live_rules_for(std::string_view short_code) {
    if (short_code == "LR_FORM_2") return &lr_form_2_rules();
    if (short_code == "LR_FORM_3") return &lr_form_3_rules();
    // Callers must test for null before walking the rules.
    return nullptr;
}

std::optional<std::string> lookup_live_value(const MergeFields& merge, const std::string& key) {
    auto it = merge.find(key);
    // "TBC" is matched exactly; "tbc" counts as a value and would be injected.
    if (it == merge.end() || it->second.empty() || it->second == "TBC") return std::nullopt;
    return it->second;
}

std::optional<std::string> live_rule_value(const LiveInjectionRule& r, const MergeFields& merge) {
    std::vector<std::string> kept;
    for (const auto& k : r.keys)
        if (auto v = lookup_live_value(merge, k)) kept.push_back(*v);
    // Tested before the fixed text, so that even a fixed replacement needs at least one key with a
    // value.
    if (kept.empty()) return std::nullopt;
    if (r.fixed_text) return *r.fixed_text;
    std::string joined;
    // The separator stands only between values that were kept: with a vendor "Ann Lee" and no
    // client, the deed rule gives "from Ann Lee", without a dangling " to ".
    for (std::size_t i = 0; i < kept.size(); ++i) joined += (i ? r.separator : "") + kept[i];
    return r.prefix + joined + r.suffix;
}

std::string live_rule_label(const LiveInjectionRule& r) {
    std::string keys;
    for (std::size_t i = 0; i < r.keys.size(); ++i) keys += (i ? "+" : "") + r.keys[i];
    // The needle is cut by characters, not bytes, so the label stays valid UTF-8. The escaped
    // bytes are the guillemets around it.
    return keys + " \xC2\xAB" + std::string(utf8::first_chars(r.needle, 40)) + "\xC2\xBB";
}

FormFillReport plan_live_injection_text(std::string_view short_code, const std::optional<std::string>& form_text,
                                   bool template_loaded, const MergeFields& merge) {
    FormFillReport report;
    report.tier = "live_inject";
    const auto* rules = live_rules_for(short_code);
    if (!rules) {
        report.notes.push_back("No live injection rules for " + std::string(short_code) + ".");
        return report;
    }
    if (!template_loaded) report.notes.push_back("Template not loaded \xE2\x80\x94 report is field-mapping only.");
    for (const auto& r : *rules) {
        auto value = live_rule_value(r, merge);
        const std::string label = live_rule_label(r);
        // Missing data is tested first, so a rule that lacks both value and needle is listed once,
        // under missing data. Without a form text the needle cannot be looked for, and each rule
        // with a value counts as planned.
        if (!value) report.skipped_missing_data.push_back(label);
        else if (!form_text || docgen::find_whole(*form_text, r.needle) != std::string_view::npos)
            report.planned.push_back(label + " \xE2\x86\x92 " + *value);
        else report.skipped_needle_not_found.push_back(label);
    }
    return report;
}

}  // namespace tb::official_forms
