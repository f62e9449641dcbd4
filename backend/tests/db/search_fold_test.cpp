// The searches' case fold, tb_fold(), as every connection answers it: case
// folded beyond ASCII, accents kept, NULL as NULL, and text that is not
// well-formed UTF-8 folded A to Z alone, with no error.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "db/sqlite.hpp"

namespace tbtest {
namespace {

using tb::db::Connection;

struct FoldCase {
    std::optional<std::string> in;
    std::optional<std::string> out;
};

// Each text through the SQL function `fn`, NULL sent as NULL.
template <std::size_t N>
void expect_folds(Connection& c, const std::string& fn, const FoldCase (&cases)[N]) {
    for (const auto& k : cases) {
        auto folded = k.in ? c.query_one<std::optional<std::string>>(
                                 "SELECT " + fn + "(?1)", [](const tb::db::Row& r) { return r.opt_text(0); }, *k.in)
                           : c.query_one<std::optional<std::string>>(
                                 "SELECT " + fn + "(NULL)", [](const tb::db::Row& r) { return r.opt_text(0); });
        ASSERT_TRUE(folded.ok()) << folded.error().message();
        EXPECT_EQ(folded.value(), k.out) << fn << ": " << k.in.value_or("NULL");
    }
}

TEST(SearchFold, EachTextFoldsAsASearchComparesIt) {
    auto opened = Connection::open_memory();
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    Connection& c = *opened.value();
    const FoldCase cases[] = {
        {"Byrne / WALSH 4B", "byrne / walsh 4b"},
        {"", ""},
        {"Ó Briain", "ó briain"},
        {"ó briain", "ó briain"},
        {"Ó BRIAIN", "ó briain"},
        {"ÉIREANN", "éireann"},
        {"Seán Ó Súilleabháin, DÚN LAOGHAIRE", "seán ó súilleabháin, dún laoghaire"},
        {"Łódź ŽIŽKOV Ő", "łódź žižkov ő"},
        {"Straße", "strasse"},
        {"ΣΟΦΊΑ", "σοφία"},
        {"МОСКВА", "москва"},
        {std::nullopt, std::nullopt},
        // Not UTF-8: a Latin-1 "Ó" and a cut sequence stay as they are.
        {"\xD3 BRIAIN", "\xD3 briain"},
        {"Ab\xC3", "ab\xC3"},
        {std::string("A\0\xC3\x93", 4), std::string("a\0\xC3\x93", 4)},
    };
    expect_folds(c, "tb_fold", cases);
    // A number folds as its text; accents are not taken off.
    EXPECT_EQ(c.scalar_text("SELECT tb_fold(12.5)").value(), "12.5");
    EXPECT_EQ(c.scalar_int("SELECT tb_fold('O BRIAIN') = tb_fold('Ó Briain')").value(), 0);
}

// The key names are ordered by: the search's fold with the five fadas taken
// to their plain letters; no other accent is taken off, and NULL stays NULL.
TEST(NameOrderFold, EachNameFoldsAsTheListsOrderIt) {
    auto opened = Connection::open_memory();
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    Connection& c = *opened.value();
    const FoldCase cases[] = {
        {"Órla", "orla"},
        {"ÁINE ÉMER ÍDE ÓRLA ÚNA", "aine emer ide orla una"},
        {"áine émer íde órla úna", "aine emer ide orla una"},
        {"Seán Ó Súilleabháin", "sean o suilleabhain"},
        {"Zoe", "zoe"},
        // A vowel with a combining acute, as some keyboards send it.
        {"O\u0301rla Sea\u0301n", "orla sean"},
        // Only the fadas: other accents are kept, other folds still made.
        {"Łęczna Zoë Straße", "łęczna zoë strasse"},
        {"", ""},
        {std::nullopt, std::nullopt},
        // Not UTF-8 throughout: a fada still comes off, a lone byte stays.
        {"\xD3 \xC3\x93rla\xC3", "\xD3 orla\xC3"},
    };
    expect_folds(c, "tb_name_fold", cases);
    EXPECT_EQ(c.scalar_int("SELECT tb_name_fold('O BRIAIN') = tb_name_fold('Ó Briain')").value(), 1);
}

}  // namespace
}  // namespace tbtest
