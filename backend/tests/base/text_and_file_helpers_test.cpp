// The shared character, word and file helpers that form fills and address
// rules count with: characters, never bytes; Unicode white space, never only
// ASCII; and a whole-file read that reports what went wrong and where.
#include <gtest/gtest.h>

#include <fstream>

#include "base/file_names.hpp"
#include "base/person_names.hpp"
#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "base/utf8.hpp"
#include "support/temp_dir.hpp"

namespace {

const std::string kNbsp = "\xC2\xA0";

TEST(BaseTextHelpers, CharactersWordsAndTitleCase) {
    // "Ó'B" + a stray continuation byte + "€": four characters.
    const std::string mixed = "\xC3\x93'B\x80\xE2\x82\xAC";
    EXPECT_EQ(tb::utf8::chars(mixed),
              (std::vector<std::string_view>{"\xC3\x93", "'", "B", "\x80", "\xE2\x82\xAC"}));
    EXPECT_EQ(tb::utf8::first_chars("\xC3\x93 Briain", 3), "\xC3\x93 B");
    EXPECT_EQ(tb::utf8::first_chars("ab", 40), "ab");
    EXPECT_EQ(tb::utf8::first_chars("\xE2\x82\xAC\xE2\x82\xAC", 1), "\xE2\x82\xAC");

    struct Case {
        std::string in;
        std::vector<std::string> words;
    };
    for (const auto& c : std::vector<Case>{{"", {}},
                                           {"  \t ", {}},
                                           {"John  and\nNora", {"John", "and", "Nora"}},
                                           {"Se\xC3\xA1n" + kNbsp + "\xC3\x93" + kNbsp + "Briain",
                                            {"Se\xC3\xA1n", "\xC3\x93", "Briain"}},
                                           {"a\xE2\x80\x83" "b ", {"a", "b"}}})
        EXPECT_EQ(tb::text::split_words(c.in), c.words) << c.in;

    EXPECT_EQ(tb::text::title_case_words("CO. D\xC3\x9AN  laoghaire"), "Co. D\xC3\xBAn Laoghaire");
    EXPECT_EQ(tb::text::title_case_words("\xC3\xA9ire"), "\xC3\x89ire");
    EXPECT_EQ(tb::text::title_case_words(""), "");
}

// Lower case as Unicode gives it, one character for one, except the dotted
// capital "İ", which lowers to "i" and the combining dot above, and a capital
// sigma that ends a word, which lowers to the final "ς"; title case brings the
// capital back.
TEST(BaseTextHelpers, LowerCaseIsUnicodesOwn) {
    const std::string dotted = "\xC4\xB0";    // İ
    const std::string dot_above = "\xCC\x87";  // U+0307
    const std::vector<std::pair<std::string, std::string>> cases{
        {"D\xC3\x9AN LAOGHAIRE", "d\xC3\xban laoghaire"},
        {dotted, "i" + dot_above},
        {dotted + "STANBUL", "i" + dot_above + "stanbul"},
        {"\xC4\xB1", "\xC4\xB1"},              // the dotless "ı" stays as it is
        {"\xC5\xB8", "\xC3\xBF"},              // Ÿ
        {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},  // ΣΑ
        // ΣΑΣ ΑΣΑ: the sigma ending a word is the final one, the others not.
        {"\xCE\xA3\xCE\x91\xCE\xA3 \xCE\x91\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1\xCF\x82 \xCE\xB1\xCF\x83\xCE\xB1"},
        {"\xCE\x91'\xCE\xA3", "\xCE\xB1'\xCF\x82"},      // Α'Σ: the apostrophe passed over
        {"\xCE\x91\xCE\xA3.\xCE\x91", "\xCE\xB1\xCF\x83.\xCE\xB1"},  // ΑΣ.Α: a letter follows the dot
        {"\xCE\xA3", "\xCF\x83"},                          // Σ alone
        {"1\xCE\xA3", "1\xCF\x83"},                        // a digit has no case
        {"A\x80" + dotted, "a\x80i" + dot_above},  // a malformed byte kept
        // Beyond the blocks lowered by hand: Romanian, accented Greek, Vietnamese.
        {"\xC8\x98TEFAN \xC8\x9A" "EPE\xC8\x98", "\xC8\x99tefan \xC8\x9B" "epe\xC8\x99"},  // ȘTEFAN ȚEPEȘ
        {"\xCE\x86NNA", "\xCE\xACnna"},                                                 // ΆNNA
        {"NGUY\xE1\xBB\x84N", "nguy\xE1\xBB\x85n"},                                   // NGUYỄN
    };
    for (const auto& [in, lower] : cases) EXPECT_EQ(tb::text::lower_unicode(in), lower) << in;
    EXPECT_NE(tb::text::lower_unicode(dotted + "RELAND"), tb::text::lower_unicode("IRELAND"));
    EXPECT_EQ(tb::text::title_case_words(dotted + "STANBUL " + dotted), dotted + "stanbul " + dotted);
}

TEST(BaseTextHelpers, AFamilyNameKeepsTheParticlesWrittenBeforeIt) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Se\xC3\xA1n Byrne", "Byrne"},
        {"Siobh\xC3\xA1n Nic Aodha", "Nic Aodha"},
        {"Se\xC3\xA1n \xC3\x93 Briain", "\xC3\x93 Briain"},
        {"Aoife N\xC3\xAD Bhriain", "N\xC3\xAD Bhriain"},
        {"M\xC3\xA1ire Bean U\xC3\xAD Dhonnchadha", "Bean U\xC3\xAD Dhonnchadha"},
        {"Mary Anne Byrne", "Byrne"},
        {"Nic Aodha", "Aodha"},  // the first word stays a given name
        {"Cher", "Cher"},
        {"   ", ""},
    };
    for (const auto& [in, family] : cases) EXPECT_EQ(tb::text::family_name(in), family) << in;
}

TEST(BaseFileHelpers, ReadFileWholeAnswersTheBytesOrSaysWhatFailed) {
    tbtest::TempDir dir;
    const auto file = dir.path() / "form.bin";
    const std::string bytes = std::string("%PDF-\0\xFF", 7) + std::string(200000, 'x');
    std::ofstream(file, std::ios::binary) << bytes;
    auto got = tb::files::read_file_whole(file);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value(), bytes);

    auto missing = tb::files::read_file_whole(dir.path() / "gone.bin");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message(),
              "IO error: " + (dir.path() / "gone.bin").string() + ": No such file or directory (os error 2)");

    auto folder = tb::files::read_file_whole(dir.path());
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.error().message().find("Is a directory"), std::string::npos) << folder.error().message();
}

}  // namespace
