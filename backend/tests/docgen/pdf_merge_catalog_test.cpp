// Merging keeps the first document's catalogue: its language, page labels
// and viewer settings survive, the later documents give only their pages.
#include <gtest/gtest.h>
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include "services/docgen/pdf_merge.hpp"
#include "services/docgen/text_pdf.hpp"

using namespace tb::docgen;

namespace {

// A text PDF of `lines` lines whose catalogue carries /Lang `lang`.
std::string pdf_with_lang(const std::string& body, const std::string& lang) {
    auto r = write_text_pdf("Fixture", body, "Kesterby & Partners", "Not legal advice.");
    EXPECT_TRUE(r.ok());
    QPDF q;
    q.processMemoryFile("f.pdf", r.value().data(), r.value().size());
    auto root = q.getRoot();
    root.replaceKey("/Lang", QPDFObjectHandle::newString(lang));
    root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
    QPDFWriter w(q);
    w.setOutputMemory();
    w.write();
    auto buf = w.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
}

TEST(DocgenMergeCatalog, FirstDocumentsCatalogueIsKept) {
    std::string long_body;
    for (int i = 0; i < 120; ++i) long_body += "Line " + std::to_string(i) + "\n";
    auto first = pdf_with_lang(long_body, "en-IE");
    auto second = pdf_with_lang("Short", "de-DE");
    auto pages_first = pdf_page_count(first).value(), pages_second = pdf_page_count(second).value();
    ASSERT_GT(pages_first, 1);

    auto merged = merge_pdfs({first, second, second});
    ASSERT_TRUE(merged.ok()) << merged.error().message();
    EXPECT_EQ(pdf_page_count(merged.value()).value(), pages_first + 2 * pages_second);
    QPDF q;
    q.processMemoryFile("m.pdf", merged.value().data(), merged.value().size());
    auto root = q.getRoot();
    ASSERT_TRUE(root.getKey("/Lang").isString());
    EXPECT_EQ(root.getKey("/Lang").getUTF8Value(), "en-IE");
    EXPECT_EQ(root.getKey("/PageMode").getName(), "/UseOutlines");

    // No documents: an empty but valid PDF. A broken first document fails.
    auto none = merge_pdfs({});
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(pdf_page_count(none.value()).value(), 0);
    auto bad = merge_pdfs({"not a pdf", second});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message().rfind("Merge load failed: ", 0), 0u);
}

}  // namespace
