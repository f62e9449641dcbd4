#pragma once
// Joining PDFs: a bundle is its index followed by every document, a signed
// document gets its certificate page appended. Pages are grafted with qpdf
// (in the PDF module), together with the fonts, images and content they use;
// the appended file's own catalogue and bookmarks are left behind.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace tb::docgen {

// A PDF held in memory while pages are appended to it.
class PdfDocument {
public:
    // A new document without pages (PDF 1.5).
    static Result<PdfDocument> empty();
    // Errors: Other "Merge load failed: <reason>".
    static Result<PdfDocument> load(std::string_view bytes);

    PdfDocument(PdfDocument&&) noexcept;
    PdfDocument& operator=(PdfDocument&&) noexcept;
    ~PdfDocument();

    int page_count() const;
    // The finished file; with `streams_as_stored` each stream goes out as
    // it is held, none compressed again. Errors: Other with qpdf's reason.
    Result<std::string> save(bool streams_as_stored = false);

private:
    explicit PdfDocument(void* document);
    // The PDF module's handle of the document.
    void* document_ = nullptr;
    friend Result<void> merge_pdf_pages(PdfDocument& target, std::string_view source);
};

// Appends every page of `source` to `target`, in page order. A target with
// no pages yet becomes the source whole (its bookmarks and title with it);
// a later source gives its pages and what they draw, never its catalogue or
// bookmarks. On any failure the target is left as it was. Errors (Other):
// "Merge load failed: ...", "Target PDF missing catalog: ...", "Target PDF
// missing pages root: ...", "Target PDF pages missing Kids: ...", "Target
// PDF Kids not array: ...", "Read page failed: ...".
Result<void> merge_pdf_pages(PdfDocument& target, std::string_view source);

// The given PDFs one after another as one file. The first document is the
// base and keeps its catalogue; the others contribute their pages only, and
// every stream is written as it came, none compressed again. No PDFs give an
// empty document.
Result<std::string> merge_pdfs(const std::vector<std::string>& pdfs);

// Number of pages of a PDF given as bytes (Other "Merge load failed: ..." when unreadable).
Result<int> pdf_page_count(std::string_view bytes);

// The reader's own reason in a load failure's text, without the merge's
// "Merge load failed: " before it: for a caller whose message already says
// which file did not load ("Load source PDF: <reason>").
std::string pdf_load_reason(std::string text);

}  // namespace tb::docgen
