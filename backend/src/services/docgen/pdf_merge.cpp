#include "services/docgen/pdf_merge.hpp"

// Use qpdf's std::shared_ptr interfaces throughout.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace tb::docgen {

namespace {
// A parsed PDF together with the buffer qpdf reads it from.
struct Loaded {
    std::string buf;
    QPDF q;
};

std::shared_ptr<QPDF> parse(std::string_view bytes, std::string& error) {
    try {
        auto h = std::make_shared<Loaded>();
        h->buf.assign(bytes.data(), bytes.size());
        h->q.setSuppressWarnings(true);
        h->q.processMemoryFile("source.pdf", h->buf.data(), h->buf.size());
        // Walk the page tree now so that a broken one fails here, and push
        // inherited attributes (resources, boxes, rotation) down to the pages
        // so a page draws the same once it hangs from another tree.
        h->q.pushInheritedAttributesToPage();
        h->q.getAllPages();
        return std::shared_ptr<QPDF>(h, &h->q);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}
}  // namespace

PdfDocument::PdfDocument() : pdf_(std::make_shared<QPDF>()) {}
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;
PdfDocument::~PdfDocument() {
    // The target refers to the sources' streams: drop it first.
    pdf_.reset();
    sources_.clear();
}

QPDF& PdfDocument::qpdf() { return *pdf_; }

Result<PdfDocument> PdfDocument::empty() {
    PdfDocument d;
    try {
        d.pdf_->emptyPDF();
        d.pdf_->setSuppressWarnings(true);
    } catch (const std::exception& e) {
        return AppError::other(std::string("Could not start a PDF: ") + e.what());
    }
    return d;
}

Result<PdfDocument> PdfDocument::load(std::string_view bytes) {
    std::string err;
    auto loaded = parse(bytes, err);
    if (!loaded) return AppError::other("Merge load failed: " + err);
    PdfDocument d;
    d.pdf_ = std::move(loaded);  // keeps its own catalogue, outlines and page tree
    return d;
}

int PdfDocument::page_count() const {
    try {
        return static_cast<int>(QPDFPageDocumentHelper(*pdf_).getAllPages().size());
    } catch (const std::exception&) {
        return 0;
    }
}

Result<std::string> PdfDocument::save() {
    try {
        QPDFWriter w(*pdf_);
        w.setOutputMemory();
        w.setMinimumPDFVersion("1.5");
        w.write();
        auto buf = w.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
    } catch (const std::exception& e) {
        return AppError::other(std::string("Could not write the merged PDF: ") + e.what());
    }
}

Result<void> merge_pdf_pages(PdfDocument& target, std::string_view source) {
    std::string err;
    auto src = parse(source, err);
    if (!src) return AppError::other("Merge load failed: " + err);

    QPDF& t = *target.pdf_;
    std::vector<QPDFPageObjectHelper> pages;
    try {
        auto root = t.getTrailer().getKey("/Root");
        if (!root.isDictionary()) return AppError::other("Target PDF missing catalog: no /Root dictionary");
        auto tree = root.getKey("/Pages");
        if (!tree.isDictionary()) return AppError::other("Target PDF missing pages root: no /Pages dictionary");
        if (!tree.getKey("/Kids").isArray())
            return AppError::other("Target PDF Kids not array: /Kids of the page tree is not an array");
    } catch (const std::exception& e) {
        return AppError::other(std::string("Catalog dict failed: ") + e.what());
    }
    try {
        pages = QPDFPageDocumentHelper(*src).getAllPages();
    } catch (const std::exception& e) {
        return AppError::other(std::string("Read page failed: ") + e.what());
    }
    if (pages.empty()) return ok();

    // Copy into a scratch list first: when a copy fails half-way, nothing has
    // been linked into the target's page tree.
    std::vector<QPDFObjectHandle> copies;
    try {
        for (auto& p : pages) copies.push_back(t.copyForeignObject(p.getObjectHandle()));
    } catch (const std::exception& e) {
        return AppError::other(std::string("Read page failed: ") + e.what());
    }
    try {
        QPDFPageDocumentHelper helper(t);
        for (auto& c : copies) helper.addPage(QPDFPageObjectHelper(c), false);
    } catch (const std::exception& e) {
        return AppError::other(std::string("Pages dict failed: ") + e.what());
    }
    target.sources_.push_back(src);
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
    for (size_t i = 1; i < pdfs.size(); ++i) TB_TRY_VOID(merge_pdf_pages(doc, pdfs[i]));
    return doc.save();
}

Result<int> pdf_page_count(std::string_view bytes) {
    std::string err;
    auto q = parse(bytes, err);
    if (!q) return AppError::other("Merge load failed: " + err);
    try {
        return static_cast<int>(QPDFPageDocumentHelper(*q).getAllPages().size());
    } catch (const std::exception& e) {
        return AppError::other(std::string("Read page failed: ") + e.what());
    }
}

}  // namespace tb::docgen
