// The PDF beside a filled Word document, when two documents of the same name
// are converted at once: each gets the PDF of its own Word file. The
// stand-in suite holds both runs until both have started, then writes each
// PDF from the Word file as it finds it, so a shared working copy would show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// While a load whose run ahead was stopped at its time limit is in use, a
// Word file that run did not convert is not given to the suite again (a suite
// that hung over the load's files would hang over each of them): it takes its
// fallback PDF, and says why. Without such a load, the suite's own failure is
// said; a suite that is not installed is no failure and says nothing.
TEST(WordToPdf, AWordFileNotConvertedAheadSaysWhyItsPdfIsTheFallback) {
    TempDir dir;
    const std::string stopped = "LibreOffice PDF conversion timed out after 120 seconds and was stopped";
    {
        HeldOffice office(dir.path());
        tb::docgen::ConvertedAhead ahead;
        ahead.suite_stopped = stopped;
        const tb::docgen::UseConvertedAhead use(ahead);
        auto pdf = convert("a letter's words");
        ASSERT_TRUE(pdf.ok()) << pdf.error().message();
        EXPECT_EQ(pdf.value().pdf, "%PDF-1.4 fallback");
        EXPECT_EQ(pdf.value().engine, "simple");
        EXPECT_EQ(pdf.value().office_error, stopped);
        EXPECT_EQ(office.log(), "");
    }
    const std::filesystem::path broken = dir.path() / "broken-soffice";
    std::ofstream(broken) << "#!/bin/sh\necho 'no display' >&2\nexit 1\n";
    std::filesystem::permissions(broken, std::filesystem::perms::owner_all);
    struct Case {
        std::string suite;
        std::string office_error;
    };
    for (const Case& c : {Case{broken.string(), "LibreOffice PDF conversion failed: no display"},
                          Case{kNoOfficeSuite, ""}}) {
        const OfficeSuiteAs as(c.suite);
        auto pdf = convert("a letter's words");
        ASSERT_TRUE(pdf.ok()) << pdf.error().message();
        EXPECT_EQ(pdf.value().engine, "simple") << c.suite;
        EXPECT_EQ(pdf.value().office_error, c.office_error) << c.suite;
    }
}

}  // namespace
}  // namespace tbtest
