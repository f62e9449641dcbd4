/*
 * Fills Word forms in one of two ways, chosen by short code. LR_FORM_2 and LR_FORM_3 have printed
 * wording replaced by rule (inject_live_form); any other form has its placeholders replaced from a
 * map of values (fill_word_form). Both return the new document with a report of what was applied,
 * and both work out that report by looking at the document's own content, so it does not simply
 * echo the values supplied. plan_live_injection reports on a live form without changing it.
 */
#include "modules/official_forms/docgen/word_fill.hpp"

#include <set>

#include "modules/official_forms/docgen/acroform_fill.hpp"
#include "modules/official_forms/engine/form_rules.hpp"
#include "modules/official_forms/engine/live_rules.hpp"
#include "services/docgen/docx_fill.hpp"

namespace tb::official_forms {

namespace {

constexpr const char* kArrow = " \xE2\x86\x92 ";

bool is_brace_token(const std::string& t) {
    // The shortest token accepted is "{{}}"; "{{client_name}}" passes, while a token in another
    // style, such as "[name]", does not.
    return t.size() >= 4 && t.rfind("{{", 0) == 0 && t.compare(t.size() - 2, 2, "}}") == 0;
}

bool contains_whole(const std::string& text, const std::string& needle) {
    return docgen::find_whole(text, needle) != std::string_view::npos;
}

}  // namespace

bool docx_has_brace_placeholders(std::string_view docx) {
    for (const auto& d : docgen::detect_docx_placeholders(docx))
        if (is_brace_token(d.raw_token)) return true;
    return false;
}

Result<std::pair<std::string, FormFillReport>> inject_live_form(std::string_view short_code, std::string_view docx,
                                                                const MergeFields& merge) {
    const std::string code(short_code);
    const auto* rules = live_rules_for(short_code);
    if (!rules) return AppError::validation("Live form " + code + " has no autofill mapping yet.");

    FormFillReport report;
    report.tier = "live_inject";
    struct Candidate {
        const LiveInjectionRule* rule;
        std::string label;
        std::string value;
    };
    std::vector<Candidate> candidates;
    // Taken by reference because each candidate keeps a pointer to its rule; a copy made per turn
    // would leave that pointer dangling.
    for (const auto& r : *rules) {
        auto v = live_rule_value(r, merge);
        if (!v) report.skipped_missing_data.push_back(live_rule_label(r));
        else candidates.push_back({&r, live_rule_label(r), *v});
    }
    // Stops before the document is touched. Rules without a value have only been noted as skipped,
    // so one value is enough to go on.
    if (candidates.empty()) return AppError::validation("Matter has no data to inject into this form.");

    // One rule at a time, in table order: a needle that shares printed words
    // with the one before it ("I, A.B., of" and "of … make oath") is still
    // found after the first has been filled.
    std::string out(docx);
    for (const auto& cand : candidates) {
        docgen::TokenMap one{{cand.rule->needle, cand.value}};
        auto filled = docgen::fill_docx_template(out, one, docgen::RunMerge::Standard, docgen::TokenMatch::Whole);
        if (!filled.ok()) return AppError::other(filled.error().message());
        out = std::move(filled).value();
    }

    // Placement is judged by comparing the text of the untouched form with that of the finished
    // one, after all the rules have run, so a later rule that overwrites an earlier value shows up
    // in the report.
    auto before = docgen::extract_docx_text(docx);
    if (!before.ok()) return AppError::other(before.error().message());
    auto after = docgen::extract_docx_text(out);
    if (!after.ok()) return AppError::other(after.error().message());
    for (const auto& cand : candidates) {
        const std::string& needle = cand.rule->needle;
        std::string trimmed = cand.value;
        // The trimmed form is a second chance to find a value whose outer spaces or line ends did
        // not survive extraction. A value of blanks alone trims to nothing, which is found in any
        // text, so the needle's disappearance then decides.
        trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
        trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
        // The needle must have been in the form, must be gone now, and the value must be present.
        // A needle the form never held is therefore reported as not found even if the value
        // happens to be printed elsewhere.
        const bool placed = contains_whole(before.value(), needle) && !contains_whole(after.value(), needle) &&
                            (after.value().find(cand.value) != std::string::npos ||
                             after.value().find(trimmed) != std::string::npos);
        (placed ? report.applied : report.skipped_needle_not_found).push_back(cand.label);
    }
    // One applied rule is enough for success, with the others listed in the report; with none, the
    // document is dropped and the caller gets an error.
    if (report.applied.empty()) return AppError::validation("Could not write matter data onto " + code + ".");
    return std::make_pair(std::move(out), std::move(report));
}

FormFillReport plan_live_injection(std::string_view short_code, const std::optional<std::string>& docx,
                                   const MergeFields& merge) {
    std::optional<std::string> text;
    if (docx) {
        auto t = docgen::extract_docx_text(*docx);
        if (t.ok()) text = std::move(t).value();
    }
    // A file that is present but whose text cannot be extracted gives no text yet still counts as
    // present, so the planner can tell it from a file that is absent.
    return plan_live_injection_text(short_code, text, docx.has_value(), merge);
}

Result<std::pair<std::string, FormFillReport>> fill_word_form(std::string_view short_code, std::string_view docx,
                                                              const PlaceholderMap& map, const MergeFields& merge) {
    // These two codes leave here, so the placeholder map has no effect on them.
    if (short_code == "LR_FORM_2" || short_code == "LR_FORM_3") return inject_live_form(short_code, docx, merge);
    // Every line of a form stands as the form gives it, its label kept
    // while the matter does not yet hold the value ("Property: ").
    const auto values = build_word_fill_values(map, merge);
    auto filled = docgen::fill_docx_template(docx, values, docgen::RunMerge::Standard, docgen::TokenMatch::Whole);
    if (!filled.ok()) return AppError::other(filled.error().message());

    FormFillReport report;
    report.tier = "merge";
    // Only what the form itself holds is reported as applied.
    std::set<std::string> in_form;
    // Looks at the original bytes, since the tokens that were filled are gone from the output.
    for (const auto& d : docgen::detect_docx_placeholders(docx))
        if (is_brace_token(d.raw_token)) in_form.insert(d.raw_token);
    if (!in_form.empty()) {
        // An empty value is left out of the report though it was passed to the fill. A reported
        // entry reads like "{{client_name}} → Ann Byrne".
        for (const auto& [token, value] : values)
            if (!value.empty() && in_form.count(token)) report.applied.push_back(token + kArrow + value);
    } else {
        // Only a note: the call still succeeds and returns the document from the fill above.
        report.notes.push_back("No live inject rules or {{}} placeholders detected.");
    }
    return std::make_pair(std::move(filled).value(), std::move(report));
}

bool has_dedicated_fill(std::string_view short_code, std::string_view bytes) {
    // Here the file decides as well as the code: an LR_17_3 without form fields answers false,
    // even though fill_official_pdf can still stamp its pages. For the other codes the bytes are
    // not read.
    if (short_code == "LR_17_3") return pdf_has_acroform_fields(bytes);
    return short_code == "LR_FORM_2" || short_code == "LR_FORM_3";
}

}  // namespace tb::official_forms
