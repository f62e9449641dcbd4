#pragma once
// The checks a bundle must pass before it goes to court: its template's
// required sections filled, page numbers unique, every document titled, named
// as a court office accepts, backed by a readable PDF whose page count is the
// one the index gives it, and exhibit letters without gaps.
#include "modules/court_bundle/records/bundle.hpp"
#include "services/caller_file.hpp"

namespace tb::court_bundle {

// The report for a workspace whose index has just been rebuilt. Reads each
// document's file (never changes anything); never fails: bad data becomes
// issues. The generated "index" section is exempt from the required-section
// checks, since the tool itself makes it; a document left in it is an error
// naming the document, since the merged bundle holds none from there.
// With `folders`, each file is read as a caller's file (see scan_pdf_file).
ComplianceReport evaluate_bundle_compliance(const BundleWorkspaceDetail& d,
                                            const files::ProgramFolders* folders = nullptr);

}  // namespace tb::court_bundle
