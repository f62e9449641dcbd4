// The PDF beside a filled Word document, when two documents of the same name
// are converted at once: each gets the PDF of its own Word file. The
// stand-in suite holds both runs until both have started, then writes each
// PDF from the Word file as it finds it, so a shared working copy would show.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

#include "services/docgen/word_to_pdf.hpp"
#include "support/held_office.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {
namespace {

tb::Result<tb::docgen::PdfOfWord> convert(const std::string& word) {
    return tb::docgen::pdf_of_word("Letter.docx", word,
                                   []() -> tb::Result<std::string> { return std::string("%PDF-1.4 fallback"); });
}

TEST(WordToPdf, TwoDocumentsOfOneNameConvertedAtOnceEachGetTheirOwnPdf) {
    TempDir dir;
    HeldOffice office(dir.path(), true);
    auto first = std::async(std::launch::async, [] { return convert("first letter's words"); });
    ASSERT_TRUE(office.wait_runs(1));
    auto second = std::async(std::launch::async, [] { return convert("second letter's words"); });
    ASSERT_TRUE(office.wait_runs(2));
    office.release();
    auto a = first.get();
    auto b = second.get();
    ASSERT_TRUE(a.ok()) << a.error().message();
    ASSERT_TRUE(b.ok()) << b.error().message();
    EXPECT_EQ(a.value().engine, "libreoffice");
    EXPECT_EQ(a.value().pdf, "%PDF-1.4 first letter's words");
    EXPECT_EQ(b.value().pdf, "%PDF-1.4 second letter's words");
}

}  // namespace
}  // namespace tbtest
