#pragma once
// What the bundle is handed out as: the index document (a PDF table), the
// index rebuilt so that it counts the index document's own pages, the merged
// bundle (index, then every document with its redactions really removed),
// the "Bundle Index" workbook and the preview page. Files are read, nothing
// is written or stored here.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "modules/court_bundle/records/bundle.hpp"
#include "services/caller_file.hpp"
#include "services/docgen/xlsx_book.hpp"

namespace tb::court_bundle {

// The index document: "COURT BUNDLE — INDEX", the title, the reference when
// given, and a ruled table of the rows, in Liberation Serif (Times metrics).
// Errors: Other with the writer's text.
Result<std::string> write_bundle_index_pdf(const std::string& matter_title, const std::optional<std::string>& reference,
                                           const std::vector<IndexRow>& rows);

// Rebuilds the index until the index document's page count is the one its
// opening row gives (a two-page index starts the documents at page 3) and
// answers that document. Errors: those of the index document.
Result<std::string> settle_bundle_index(BundleWorkspaceDetail& d, const std::string& matter_title,
                                        const std::optional<std::string>& reference);

// The same for a workspace that is only being indexed: when the index
// document cannot be drawn the index is rebuilt as one page long.
void index_bundle(BundleWorkspaceDetail& d, const std::string& matter_title,
                  const std::optional<std::string>& reference);

// The merged bundle of a workspace settled by settle_bundle_index, whose
// index document is given. Documents left in the index section refuse the
// build, naming them; documents without a file are left out; a file
// that cannot be read, merged or redacted ends the build with its error, and
// so does a result whose pages are not those the index gives its documents.
// Each document is read as a caller's file (files::CallerFile): a document
// left where it was picked never brings one of the program's own files in.
Result<std::string> build_merged_bundle_pdf(const BundleWorkspaceDetail& d, const std::string& index_pdf,
                                            const files::ProgramFolders& folders);

// The workbook's bytes. Errors: Other with the workbook writer's text.
// The index rows go from row 5 down (write_bundle_index_rows): a text cell
// only where there is text, the pages as numbers, the row's date nowhere.
Result<std::string> write_bundle_index_workbook(const BundleWorkspaceDetail& d, const std::string& matter_title);
void write_bundle_index_rows(docgen::XlsxSheet& sheet, const std::vector<IndexRow>& rows);

// The preview page's seventeen lines.
std::string render_bundle_preview_html(const BundleWorkspaceDetail& d, const ComplianceReport& report,
                                       const std::string& firm_name, const BundleSettings& settings,
                                       const std::string& matter_title, const std::optional<std::string>& reference,
                                       const std::string& today_text);

}  // namespace tb::court_bundle
