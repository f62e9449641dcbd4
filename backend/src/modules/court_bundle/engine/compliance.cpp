/*
 * Checks the active bundle of a workspace and gathers what it finds in one list of issues.
 * evaluate_bundle_compliance picks the bundle, then looks at the template's sections, the page
 * ranges in the index rows, the documents one by one, and last the exhibit labels collected on the
 * way. check_file compares a document's file with its entry by scanning it through scan_pdf_file.
 * An issue of severity error blocks export; warnings and info do not.
 */
#include "modules/court_bundle/engine/compliance.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string_view>

#include "base/text_trim.hpp"
#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "modules/court_bundle/engine/documents.hpp"
#include "modules/court_bundle/engine/sections.hpp"

namespace tb::court_bundle {

namespace {

// The braces fill the issue by position, so the values must stay in this order. Item id and
// section key stay empty when the finding concerns the whole bundle.
ComplianceIssue issue(std::string code, ComplianceSeverity severity, std::string message,
                      std::optional<std::string> item_id = std::nullopt,
                      std::optional<std::string> section_key = std::nullopt) {
    return {std::move(code), severity, std::move(message), std::move(item_id), std::move(section_key)};
}

bool poor_name(const std::string& name) {
    std::string lower = name;
    // Taking the byte as unsigned char matters: std::tolower is undefined for negative values,
    // which UTF-8 bytes above 127 would give where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto starts = [&](std::string_view p) { return lower.rfind(p, 0) == 0; };
    // The size test must come first: for a name shorter than four characters size() - 4 would wrap
    // round and compare would throw. An empty name counts as poor, as do "IMG_0042.pdf" and "Scan
    // 3.PDF".
    const bool pdf = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".pdf") == 0;
    return starts("img_") || starts("scan") || !pdf;
}

// The document's file against what the index makes of it: a file that is
// gone, unreadable or no PDF, or whose pages differ from the index's count,
// would make the merged bundle disagree with its own index.
void check_file(const BundleItem& item, const std::string& section_key, const files::ProgramFolders* folders,
                std::vector<ComplianceIssue>& out) {
    if (!item.file_path || item.file_path->empty()) {
        out.push_back(issue("missing_file", ComplianceSeverity::error, "Document has no file: " + item.title,
                            item.id, section_key));
        return;
    }
    auto scan = scan_pdf_file(*item.file_path, folders);
    if (!scan.ok()) {
        // scan_pdf_file gives Validation just for a path it cannot find and Other for the rest, so
        // the error's kind decides between the two codes. Changing a kind there changes the code
        // reported here.
        if (scan.error().kind() == AppError::Kind::Validation)
            out.push_back(issue("file_not_found", ComplianceSeverity::error,
                                "Document file not found: " + item.title, item.id, section_key));
        else
            out.push_back(issue("file_unreadable", ComplianceSeverity::error,
                                "Document file is not a readable PDF: " + item.title, item.id, section_key));
        return;
    }
    const std::uint32_t in_file = scan.value().page_count;
    if (item.page_count && *item.page_count == 0) return;  // reported as having no pages
    // An unknown count stands for one page, as in indexed_pages of output.cpp: a three-page file
    // with no count gives "index 1, file 3".
    const std::uint32_t indexed = item.page_count.value_or(1);
    if (in_file != indexed)
        out.push_back(issue("page_count_mismatch", ComplianceSeverity::error,
                            "Page count differs from the file: " + item.title + " (index " +
                                std::to_string(indexed) + ", file " + std::to_string(in_file) + ")",
                            item.id, section_key));
}

}  // namespace

ComplianceReport evaluate_bundle_compliance(const BundleWorkspaceDetail& d, const files::ProgramFolders* folders) {
    ComplianceReport r;
    // A report carries its time as plain text, in the form the tool's tables
    // store times in ("+00:00"), not the "Z" of the records' own date-times.
    r.checked_at = db::now_rfc3339();
    const BundleInstance* b = nullptr;
    for (const auto& x : d.bundles)
        if (x.id == d.active_bundle_id) {
            b = &x;
            break;
        }
    if (!b) {
        r.issues.push_back(issue("no_active_bundle", ComplianceSeverity::error, "No active bundle selected"));
        r.can_export = false;
        return r;
    }
    for (const auto& t : template_sections(b->template_id)) {
        if (!t.required || t.key == kIndexSectionKey) continue;
        const auto it = std::find_if(b->sections.begin(), b->sections.end(),
                                     [&](const BundleSection& s) { return s.key == t.key; });
        if (it == b->sections.end())
            r.issues.push_back(issue("missing_section", ComplianceSeverity::error,
                                     "Required section missing: " + t.label, std::nullopt, t.key));
        else if (it->items.empty())
            r.issues.push_back(issue("empty_section", ComplianceSeverity::error,
                                     "Required section is empty: " + t.label, std::nullopt, t.key));
    }
    // Pages used so far across all rows. Ranges 2-5 and 5-7 yield one issue, for page 5; a page
    // held by three rows yields two.
    std::set<std::uint32_t> seen;
    for (const auto& row : d.index_rows) {
        if (row.page_end < row.page_start) continue;
        for (std::uint32_t p = row.page_start; p <= row.page_end; ++p)
            if (!seen.insert(p).second)
                r.issues.push_back(issue("duplicate_page", ComplianceSeverity::error,
                                         "Duplicate page number: " + std::to_string(p)));
    }
    std::vector<std::string> labels;
    for (const auto& s : b->sections)
        for (const auto& item : s.items) {
            // A title of no-break or typographic spaces alone names nothing either.
            if (text::is_blank_text(item.title))
                r.issues.push_back(issue("missing_title", ComplianceSeverity::error, "Document item missing title",
                                         item.id, s.key));
            if (item.file_path) {
                // A name that is no UTF-8 text would leave the report unstorable
                // and says nothing readable: it counts as no name at all.
                std::string name = last_component(*item.file_path);
                if (!utf8::is_valid(name)) name.clear();
                // last_component is used rather than file_name_of, whose "document.pdf" fallback
                // would pass this test and hide a path with no name.
                if (poor_name(name))
                    r.issues.push_back(issue("poor_filename", ComplianceSeverity::warning,
                                             "Poor filename for court bundle: " + name, item.id, s.key));
            }
            if (item.page_count && *item.page_count == 0)
                r.issues.push_back(
                    issue("zero_pages", ComplianceSeverity::error, "PDF has no pages: " + item.title, item.id, s.key));
            // A document in the index section gets this error instead of the file check, so its
            // file is not read.
            if (s.key == kIndexSectionKey)
                r.issues.push_back(issue("document_in_index", ComplianceSeverity::error,
                                         "Document in the Index section is left out of the bundle: " + item.title +
                                             " (move it to another section)",
                                         item.id, s.key));
            else
                check_file(item, s.key, folders, r.issues);
            if (!item.redactions.empty())
                r.issues.push_back(issue("has_redactions", ComplianceSeverity::info,
                                         "Item has redactions: " + item.title, item.id, s.key));
            if (item.exhibit_label) labels.push_back(*item.exhibit_label);
        }
    // Sorting makes the order of the documents irrelevant: "Exhibit C" before "Exhibit A" is
    // compared as A, C. At k = 1 the loop then expects "Exhibit B", finds "Exhibit C" and warns.
    std::sort(labels.begin(), labels.end());
    for (std::size_t k = 0; k < labels.size(); ++k) {
        // The character of that code, written in UTF-8: past "~" a lone byte
        // would be no text at all, and the report could not be stored.
        std::string expected = "Exhibit ";
        utf8::append(expected, static_cast<char32_t>((65 + k) % 256));
        if (labels[k] != expected && labels[k].rfind("Exhibit ", 0) == 0) {
            r.issues.push_back(issue("exhibit_gap", ComplianceSeverity::warning,
                                     "Exhibit sequence may have gap: expected " + expected + ", found " + labels[k],
                                     std::nullopt, "exhibits"));
            // One missing letter puts the later labels out of step as well, so the first mismatch
            // is the one reported.
            break;
        }
    }
    // Computed last, when the list is complete; a report with no issues passes too, since none_of
    // is true for an empty range.
    r.can_export = std::none_of(r.issues.begin(), r.issues.end(),
                                [](const ComplianceIssue& i) { return i.severity == ComplianceSeverity::error; });
    return r;
}

}  // namespace tb::court_bundle
