/*
 * Produces the bundle's outputs: the index as PDF and as workbook, the merged PDF, and an HTML
 * preview. The index pages come before the documents and so shift their page numbers, which is why
 * settle_bundle_index lays out and renders until the two agree. build_merged_bundle_pdf then takes
 * that PDF with the same workspace and checks, document by document, that the merged pages follow
 * the index. The workbook and the preview print d.index_rows as they stand, so the index must be
 * settled before them.
 */
#include "modules/court_bundle/engine/output.hpp"

#include <filesystem>

#include "base/file_names.hpp"
#include "modules/court_bundle/engine/sections.hpp"
#include "services/docgen/escape.hpp"
#include "services/docgen/pdf_merge.hpp"
#include "services/docgen/pdf_redaction.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/text_render.hpp"
#include "services/docgen/xlsx_book.hpp"

namespace tb::court_bundle {

namespace {

// The largest document a bundle reads (as large as any file an import reads).
constexpr std::uint64_t kBundleDocumentMaxBytes = std::uint64_t{1} << 30;

docgen::PdfParagraph line(std::string text, double size, bool bold = false) {
    docgen::PdfParagraph p;
    p.text = std::move(text);
    p.size_pt = size;
    p.bold = bold;
    return p;
}

// The result points into d, so it is good while d.bundles is not changed; null when the active id
// matches no bundle.
const BundleInstance* find_active(const BundleWorkspaceDetail& d) {
    for (const auto& b : d.bundles)
        if (b.id == d.active_bundle_id) return &b;
    return nullptr;
}

// Unknown and zero counts both add one page to the merge's running total: no count gives 1, 0
// gives 1, 12 gives 12.
std::uint32_t indexed_pages(const BundleItem& item) {
    return item.page_count.value_or(0) == 0 ? 1 : *item.page_count;
}

}  // namespace

// Prints the rows as given and does no numbering, so settle_bundle_index can call it again with
// new page numbers and count the pages that result.
Result<std::string> write_bundle_index_pdf(const std::string& matter_title, const std::optional<std::string>& reference,
                                           const std::vector<IndexRow>& rows) {
    docgen::PdfReport report;
    report.title = "Bundle Index";
    report.margin_mm = 10;
    report.typeface = docgen::PdfTypeface::serif;
    report.flow.push_back(line("COURT BUNDLE \u2014 INDEX", 14, true));
    report.flow.push_back(line("", 12));
    report.flow.push_back(line(matter_title, 12));
    if (reference) report.flow.push_back(line("Reference: " + *reference, 10));
    report.flow.push_back(line("", 12));
    report.flow.push_back(line("", 12));
    docgen::PdfTable table;
    // One weight for each of the six headings below, in the same order; a new column needs a
    // weight, a heading and a cell in the row loop.
    table.weights = {1, 3, 2, 1, 1, 1};
    table.ruled = true;
    std::vector<docgen::PdfParagraph> head;
    for (const char* h : {"Tab", "Document", "Section", "Exhibit", "From", "To"}) head.push_back(line(h, 12, true));
    table.rows.push_back(std::move(head));
    for (const auto& r : rows)
        table.rows.push_back({line(r.tab, 12), line(r.title, 12), line(r.section, 12), line(r.exhibit.value_or(""), 12),
                              line(std::to_string(r.page_start), 12), line(std::to_string(r.page_end), 12)});
    report.flow.push_back(docgen::pdf_table_element(std::move(table)));
    auto pdf = docgen::render_pdf_report(report);
    if (!pdf.ok()) return AppError::other(pdf.error().message());
    return pdf;
}

// On success d.index_rows and the returned PDF describe the same numbering, so the two belong
// together. An index of two pages takes two rounds: the first assumes 1 and counts 2, the second
// assumes 2, counts 2 and returns.
Result<std::string> settle_bundle_index(BundleWorkspaceDetail& d, const std::string& matter_title,
                                        const std::optional<std::string>& reference) {
    // More pages of index push every document on, which can only lengthen
    // the index by the digits of its page numbers: a few rounds settle it.
    std::uint32_t pages = 1;
    std::string pdf;
    for (int round = 0; round < 8; ++round) {
        compute_bundle_index(d, pages);
        TB_TRY(pdf, write_bundle_index_pdf(matter_title, reference, d.index_rows));
        TB_TRY(int counted, docgen::pdf_page_count(pdf));
        const auto have = static_cast<std::uint32_t>(counted < 1 ? 1 : counted);
        // The PDF is right just when it has as many pages as its numbering assumed; otherwise the
        // page numbers printed in it are off and it is rendered again.
        if (have == pages) return pdf;
        pages = have;
    }
    return AppError::other("The bundle index could not be paginated");
}

void index_bundle(BundleWorkspaceDetail& d, const std::string& matter_title,
                  const std::optional<std::string>& reference) {
    // Wants the rows and drops the PDF. If rendering or settling fails, the rows are computed
    // without it, so the caller gets an index and no error.
    if (!settle_bundle_index(d, matter_title, reference).ok()) compute_bundle_index(d);
}

// index_pdf must be the one settled from this same d, since page numbers are checked against
// d.index_rows and not read from the PDF.
Result<std::string> build_merged_bundle_pdf(const BundleWorkspaceDetail& d, const std::string& index_pdf,
                                            const files::ProgramFolders& folders) {
    const BundleInstance* b = find_active(d);
    if (!b) return AppError::validation("No active bundle");
    // The index section is the index document itself: a document left there
    // would be missing from the bundle, so the bundle is not made without it.
    if (const auto left = items_in_index_section(*b); !left.empty()) {
        std::string names;
        for (const BundleItem* item : left) names += (names.empty() ? "\"" : ", \"") + item->title + "\"";
        return AppError::validation("Documents in the Index section would be left out of the bundle: " + names +
                                    ". Move them to another section");
    }
    TB_TRY(docgen::PdfDocument target, docgen::PdfDocument::empty());
    // The index goes in first because the numbering in the rows starts with its pages.
    TB_TRY_VOID(docgen::merge_pdf_pages(target, index_pdf));
    // Takes the first row to be the index's own, whose last page equals its length: a row for
    // pages 1 to 2 gives 2. With no rows one page is assumed.
    const std::uint32_t index_pages = d.index_rows.empty() ? 1 : d.index_rows.front().page_end;
    std::uint32_t expected = index_pages;
    // A document with no file yet still holds its pages in the index, so
    // merging a later document would put it on pages the index gives another.
    const BundleItem* without_file = nullptr;
    for (const auto& s : b->sections) {
        for (const auto& item : s.items) {
            if (!item.file_path || item.file_path->empty()) {
                // The first such document is kept for the message. It stops the merge only if one
                // with a file follows: A, B without a file, C is refused at C, while A, B merges A
                // alone.
                if (!without_file) without_file = &item;
                continue;
            }
            if (without_file)
                return AppError::validation("\"" + without_file->title +
                                            "\" has no file, so the documents after it would not be on the pages "
                                            "the index gives them. Add its PDF or remove it from the bundle");
            auto opened = files::CallerFile::open(folders, *item.file_path, true);
            // The reason in the reader's own words, without its kind: "Read PDF
            // failed: File not found: …", not "… failed: Not found: File not found: …".
            if (!opened.ok()) return AppError::other("Read PDF failed: " + opened.error().detail());
            auto bytes = opened.value().read_all(kBundleDocumentMaxBytes);
            if (!bytes.ok()) return AppError::other("Read PDF failed: " + bytes.error().detail());
            std::string pdf = std::move(bytes.value());
            // Redaction comes before merging, because page_index counts within the document's own
            // file and would hit other pages in the merged one. A failed redaction ends the build,
            // so the unredacted pages are not put out instead.
            if (!item.redactions.empty()) {
                std::vector<docgen::RedactArea> areas;
                for (const auto& r : item.redactions) areas.push_back({r.page_index, r.x, r.y, r.w, r.h});
                auto redacted = docgen::redact_pdf(pdf, areas);
                if (!redacted.ok())
                    return AppError::other("Redaction of \"" + item.title + "\" failed: " + redacted.error().message());
                pdf = std::move(redacted.value());
            }
            TB_TRY_VOID(docgen::merge_pdf_pages(target, pdf));
            expected += indexed_pages(item);
            // Compared after each merged document, so the message names the one at which the
            // totals part: index 2 and indexed 3 make 5, but a four-page file makes 6 and is
            // refused.
            const auto have = static_cast<std::uint32_t>(target.page_count());
            if (have != expected)
                return AppError::validation("The file of \"" + item.title + "\" does not have the pages its index entry gives it");
        }
    }
    if (target.page_count() == 0) return AppError::validation("No documents to merge — add PDF files to the bundle");
    auto saved = target.save();
    if (!saved.ok()) return AppError::other("PDF save failed: " + saved.error().message());
    return saved;
}

namespace {

// A text cell, or none for an empty text: the sheet leaves such cells out.
void put_text(docgen::XlsxSheet& sheet, int row, int col, const std::string& v, bool bold = false) {
    if (!v.empty()) sheet.cells.push_back({row, col, v, bold});
}

}  // namespace

void write_bundle_index_rows(docgen::XlsxSheet& sheet, const std::vector<IndexRow>& rows) {
    // Rows count from 0: title in 0, matter in 1, headings in 3, so data starts at 4. The heading
    // row in write_bundle_index_workbook and this number must move together.
    int row = 4;
    for (const auto& r : rows) {
        put_text(sheet, row, 0, r.tab);
        put_text(sheet, row, 1, r.title);
        put_text(sheet, row, 2, r.section);
        put_text(sheet, row, 3, r.exhibit.value_or(""));
        // Page numbers are stored as numbers rather than text, so a spreadsheet can sort and add
        // them.
        sheet.cells.push_back({row, 4, static_cast<double>(r.page_start), false});
        sheet.cells.push_back({row, 5, static_cast<double>(r.page_end), false});
        put_text(sheet, row, 6, r.notes.value_or(""));
        ++row;
    }
}

Result<std::string> write_bundle_index_workbook(const BundleWorkspaceDetail& d, const std::string& matter_title) {
    docgen::XlsxSheet sheet{"Bundle Index", {}};
    put_text(sheet, 0, 0, "Court Bundle Index", true);
    put_text(sheet, 1, 0, matter_title);
    int col = 0;
    // These headings follow the column numbers 0 to 6 used in write_bundle_index_rows.
    for (const char* h : {"Tab", "Document", "Section", "Exhibit", "From", "To", "Notes"})
        put_text(sheet, 3, col++, h, true);
    write_bundle_index_rows(sheet, d.index_rows);
    auto book = docgen::write_xlsx({sheet});
    if (!book.ok()) return AppError::other(book.error().detail());
    return book;
}

std::string render_bundle_preview_html(const BundleWorkspaceDetail& d, const ComplianceReport& report,
                                       const std::string& firm_name, const BundleSettings& settings,
                                       const std::string& matter_title, const std::optional<std::string>& reference,
                                       const std::string& today_text) {
    const auto esc = [](std::string_view s) { return docgen::html_escape(s); };
    const std::string dash = "\u2014";
    // May be null: the preview is still rendered then, with a dash for the bundle's label and
    // total pages.
    const BundleInstance* b = find_active(d);
    const std::string ref = reference.value_or(dash);
    // Indexed by the numeric value of the severity, so the order must match the ComplianceSeverity
    // enum; a new severity needs an entry here.
    static const char* kSeverity[] = {"error", "warning", "info"};
    std::string issues;
    for (const auto& i : report.issues)
        issues += std::string("<tr class=\"") + kSeverity[static_cast<int>(i.severity)] + "\"><td>" + esc(i.code) +
                  "</td><td>" + esc(i.message) + "</td><td>" + esc(i.section_key.value_or(dash)) + "</td></tr>";
    std::string rows;
    for (const auto& r : d.index_rows)
        rows += "<tr><td>" + esc(r.tab) + "</td><td>" + esc(r.title) + "</td><td>" + esc(r.section) + "</td><td>" +
                esc(r.exhibit.value_or("")) + "</td><td>" + std::to_string(r.page_start) + "</td><td>" +
                std::to_string(r.page_end) + "</td></tr>";
    // One pass: a title holding "{{date}}" prints as typed.
    const std::string cover = docgen::replace_named_fields(settings.cover_template,
                                                     {{"matter_title", matter_title},
                                                      {"matter_reference", ref},
                                                      {"firm_name", firm_name},
                                                      {"court_name", d.meta.court_name.value_or(dash)},
                                                      {"hearing_date", d.meta.hearing_date.value_or(dash)},
                                                      {"date", today_text}});
    // The cover is filled first and escaped as a whole below, so angle brackets and ampersands in
    // a title or in the template show as typed.
    const std::vector<std::string> lines = {
        "<div class=\"cb-preview\" style=\"font-family: Georgia, serif;\">",
        "<h1>Court Bundle Preview</h1>",
        "<p><strong>Firm:</strong> " + esc(firm_name) + "</p>",
        "<p><strong>Matter:</strong> " + esc(matter_title) + "</p>",
        "<p><strong>Reference:</strong> " + esc(ref) + "</p>",
        "<p><strong>Bundle:</strong> " + esc(b ? b->label : dash) + "</p>",
        "<p><strong>Total pages:</strong> " +
            (b && b->total_pages ? std::to_string(*b->total_pages) : dash) + "</p>",
        std::string("<p><strong>Can export:</strong> ") + (report.can_export ? "Yes" : "No") + "</p>",
        "<h2>Cover</h2>",
        "<pre>" + esc(cover) + "</pre>",
        "<h2>Compliance</h2>",
        "<table><thead><tr><th>Code</th><th>Message</th><th>Section</th></tr></thead><tbody>" + issues +
            "</tbody></table>",
        "<h2>Index</h2>",
        "<table><thead><tr><th>Tab</th><th>Document</th><th>Section</th><th>Exhibit</th><th>From</th><th>To</th></tr>"
        "</thead><tbody>" + rows + "</tbody></table>",
        "<h2>Disclaimer</h2>",
        "<p>" + esc(settings.disclaimer_text) + "</p>",
        "</div>",
    };
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

}  // namespace tb::court_bundle
