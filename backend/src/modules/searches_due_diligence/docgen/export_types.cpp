/*
 * Ties each export type's text to a file name and a builder of one common signature, so a caller
 * can look a type up and build it without knowing which document it is. Small adapters fit the
 * workbook and the two checklists to that signature. The package is a fixed choice of pointers
 * into the same table.
 */
#include "modules/searches_due_diligence/docgen/export_types.hpp"

#include <array>

namespace tb::sdd {

namespace {

using Ref = std::optional<std::string>;

// Drops the inputs and the reference, which the workbook builder does not take.
Result<std::string> workbook(const SddDetail& d, const SddDocumentInputs&, const Ref&) {
    return sdd_search_checklist_xlsx(d);
}
// Fixes which checklist is built, since a plain function pointer in the table cannot carry the
// list along as an argument.
Result<std::string> planning_pdf(const SddDetail& d, const SddDocumentInputs& in, const Ref& r) {
    return sdd_checklist_pdf(SDD_PLANNING_CHECKLIST, d, in, r);
}
Result<std::string> planning_docx(const SddDetail& d, const SddDocumentInputs& in, const Ref& r) {
    return sdd_checklist_docx(SDD_PLANNING_CHECKLIST, d, in, r);
}
Result<std::string> ber_pdf(const SddDetail& d, const SddDocumentInputs& in, const Ref& r) {
    return sdd_checklist_pdf(SDD_BER_CHECKLIST, d, in, r);
}
Result<std::string> ber_docx(const SddDetail& d, const SddDocumentInputs& in, const Ref& r) {
    return sdd_checklist_docx(SDD_BER_CHECKLIST, d, in, r);
}

// Change the size together with the rows: a fourteenth row does not compile, while twelve rows
// would leave a last entry with empty texts and a null builder.
const std::array<SddExportType, 13> kTypes = {{
    {"dd_summary_pdf", "Due_Diligence_Summary.pdf", sdd_summary_pdf},
    {"dd_summary_docx", "Due_Diligence_Summary.docx", sdd_summary_docx},
    {"cover_note_pdf", "Cover_Note.pdf", sdd_cover_note_pdf},
    {"cover_note_docx", "Cover_Note.docx", sdd_cover_note_docx},
    {"chase_letter_pdf", "Chase_Letter.pdf", sdd_chase_letter_pdf},
    {"chase_letter_docx", "Chase_Letter.docx", sdd_chase_letter_docx},
    {"status_certificate_pdf", "Status_Certificate.pdf", sdd_status_certificate_pdf},
    {"status_certificate_docx", "Status_Certificate.docx", sdd_status_certificate_docx},
    {"checklist_xlsx", "Search_Checklist.xlsx", workbook},
    {"planning_checklist_pdf", "Planning_Checklist.pdf", planning_pdf},
    {"planning_checklist_docx", "Planning_Checklist.docx", planning_docx},
    {"ber_checklist_pdf", "BER_Checklist.pdf", ber_pdf},
    {"ber_checklist_docx", "BER_Checklist.docx", ber_docx},
}};

}  // namespace

std::span<const SddExportType> sdd_export_types() { return kTypes; }

const SddExportType* find_sdd_export_type(std::string_view export_type) {
    // Taken by reference because the entry's address is handed out; it points into the static
    // table, so the caller never frees it.
    for (const auto& t : kTypes)
        if (t.export_type == export_type) return &t;
    return nullptr;
}

std::span<const SddExportType* const> sdd_package_documents() {
    // Looked up once, on the first call. Each text has to match a table entry exactly, because a
    // failed look-up gives null and build_sdd_package calls through every pointer without a check.
    static const std::array<const SddExportType*, 7> package = {
        find_sdd_export_type("dd_summary_pdf"),   find_sdd_export_type("dd_summary_docx"),
        find_sdd_export_type("status_certificate_pdf"), find_sdd_export_type("chase_letter_pdf"),
        find_sdd_export_type("checklist_xlsx"),   find_sdd_export_type("planning_checklist_pdf"),
        find_sdd_export_type("ber_checklist_pdf")};
    return package;
}

}  // namespace tb::sdd
