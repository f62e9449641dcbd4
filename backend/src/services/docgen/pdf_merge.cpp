/*
 * Owns a document handle of the PDF module and joins files by appending to it. A handle comes from
 * empty or load, grows through merge_pdf_pages and is turned into bytes by save; the destructor
 * gives it back to the module. The module reports failure through its return value and an error
 * string, which becomes an AppError here.
 */
#include "services/docgen/pdf_merge.hpp"

#include <utility>

#include "services/docgen/pdf_module.hpp"

namespace tb::docgen {

namespace {
// A document handle exists only once the module answered, so its table is there.
const pdf_module::Table& opened() { return *pdf_module::table().value(); }
}  // namespace

PdfDocument::PdfDocument(void* document) : document_(document) {}
// The source keeps a null handle, so one object frees the document; afterwards the source counts 0
// pages and refuses to save.
PdfDocument::PdfDocument(PdfDocument&& o) noexcept : document_(std::exchange(o.document_, nullptr)) {}
PdfDocument& PdfDocument::operator=(PdfDocument&& o) noexcept {
    // Without this test a self-move would free the document and then keep the dangling handle.
    if (this != &o) {
        if (document_) opened().document_free(document_);
        document_ = std::exchange(o.document_, nullptr);
    }
    return *this;
}
PdfDocument::~PdfDocument() {
    if (document_) opened().document_free(document_);
}

Result<PdfDocument> PdfDocument::empty() {
    // The table is fetched with its error checked, since no handle exists yet to prove that the
    // module opened; opened() takes the value unchecked.
    TB_TRY(const pdf_module::Table* pdf, pdf_module::table());
    std::string error;
    void* d = pdf->document_empty(&error);
    if (!d) return AppError::other(error);
    return PdfDocument(d);
}

Result<PdfDocument> PdfDocument::load(std::string_view bytes) {
    TB_TRY(const pdf_module::Table* pdf, pdf_module::table());
    std::string error;
    void* d = pdf->document_load(bytes, &error);
    if (!d) return AppError::other(error);
    return PdfDocument(d);
}

int PdfDocument::page_count() const { return document_ ? opened().document_page_count(document_) : 0; }

Result<std::string> PdfDocument::save(bool streams_as_stored) {
    if (!document_) return AppError::other("Could not write the merged PDF: the document was moved away");
    std::string out, error;
    if (!opened().document_save(document_, streams_as_stored, &out, &error)) return AppError::other(error);
    return out;
}

Result<void> merge_pdf_pages(PdfDocument& target, std::string_view source) {
    // This test must precede opened(), which relies on a live handle.
    if (!target.document_) return AppError::other("Merge load failed: the document was moved away");
    std::string error;
    if (!opened().document_append(target.document_, source, &error)) return AppError::other(error);
    return ok();
}

Result<std::string> merge_pdfs(const std::vector<std::string>& pdfs) {
    if (pdfs.empty()) {
        TB_TRY(auto doc, PdfDocument::empty());
        return doc.save();
    }
    // The first document is the base: its catalogue (outlines, page labels,
    // language, viewer preferences, forms) carries over into the result.
    TB_TRY(auto doc, PdfDocument::load(pdfs.front()));
    // Starts at 1 because file 0 is already the base: three files mean one load and two appends.
    // The first failure ends the merge without a result.
    for (size_t i = 1; i < pdfs.size(); ++i) TB_TRY_VOID(merge_pdf_pages(doc, pdfs[i]));
    // The pages are the files' own: a stream stored plain stays plain.
    return doc.save(true);
}

// Cuts the prefix only at the very start: "Merge load failed: bad header" becomes "bad header",
// and other text comes back unchanged.
std::string pdf_load_reason(std::string text) {
    static constexpr std::string_view kLoadKind = "Merge load failed: ";
    if (text.starts_with(kLoadKind)) text.erase(0, kLoadKind.size());
    return text;
}

Result<int> pdf_page_count(std::string_view bytes) {
    TB_TRY(const pdf_module::Table* pdf, pdf_module::table());
    int pages = 0;
    std::string error;
    if (!pdf->page_count(bytes, &pages, &error)) return AppError::other(error);
    return pages;
}

}  // namespace tb::docgen
