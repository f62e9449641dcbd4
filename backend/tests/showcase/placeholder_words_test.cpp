// No made-up placeholder word reaches what the program ships as seed or
// sample data: neither the texts of the seed, sample and demonstration
// sources (read from the tree), nor any text the database holds after the
// demonstration pack and every tool's sample loader have run on matters
// without a client name (so that each loader's own fallback names are used).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/embedded.hpp"
#include "showcase/showcase_fixture.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

// Words a generator made up for names, streets and towns, and the stand-ins
// that read as blanks ("Vendor Lane"). Matched whole, letter case ignored.
const std::vector<std::string> kPlaceholderWords = {
    "Ravozov", "Uroraz",  "Uradov",   "Vazerevov", "Uvovodu",  "Dodorer",      "Ruv Arived", "Cathel",
    "Tamsel",  "Quarrie", "Desmer",   "Marvelle",  "Elvane",   "Corrigle",     "Corvan",     "Vessane",
    "Orlam",   "Ivrel",   "Tobrin",   "Harkane",   "Tannoc",   "Morrisk",      "Tessary",    "Vellamy",
    "Rizezidavo", "Dowlan", "Samplebridge", "Sampleton", "Sampletown", "Vendor Lane", "Purchaser Street",
    "Velmor",  "Tulvane",
};

// The seeded solicitor profile keeps the id it was first seeded with, since
// matters, sessions and peers name it; an id is never shown, so it is no word.
const std::string kSeededProfileId = "profile-velmor";

// Where a retired word may stand: the start-up rename of a database seeded
// before the plain name looks for the old one (file name, word).
const std::vector<std::pair<std::string, std::string>> kRenamedFrom = {{"seed.cpp", "Velmor"}};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The placeholder words standing whole in `text`.
std::vector<std::string> placeholder_words_in(const std::string& text) {
    std::string hay = lower(text);
    for (std::size_t at = hay.find(kSeededProfileId); at != std::string::npos; at = hay.find(kSeededProfileId, at))
        hay.replace(at, kSeededProfileId.size(), std::string(kSeededProfileId.size(), ' '));
    std::vector<std::string> found;
    for (const auto& w : kPlaceholderWords) {
        const std::string needle = lower(w);
        for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) {
            const bool starts = at == 0 || !std::isalpha(static_cast<unsigned char>(hay[at - 1]));
            const std::size_t end = at + needle.size();
            const bool ends = end == hay.size() || !std::isalpha(static_cast<unsigned char>(hay[end]));
            if (starts && ends) {
                found.push_back(w);
                break;
            }
        }
    }
    return found;
}

bool ships_seed_or_sample(const fs::path& p) {
    const std::string name = lower(p.filename().string());
    if (name.find(".test.") != std::string::npos) return false;
    if (p.parent_path().filename() == "migrations" && p.extension() == ".sql") return true;
    for (const char* part : {"sample", "seed", "showcase", "demo"})
        if (name.find(part) != std::string::npos) return true;
    return false;
}

TEST(PlaceholderWords, TheListIsFoundWholeAndOnlyWhole) {
    EXPECT_EQ(placeholder_words_in("45 Ravozov Uroraz, Uradov 2"),
              (std::vector<std::string>{"Ravozov", "Uroraz", "Uradov"}));
    EXPECT_EQ(placeholder_words_in("45 vendor lane, Co. Dublin"), std::vector<std::string>{"Vendor Lane"});
    EXPECT_TRUE(placeholder_words_in("Orlaith Corvanagh of 12 Dowlands Road").empty());
    EXPECT_TRUE(placeholder_words_in("owner 'profile-velmor'").empty());
    EXPECT_EQ(placeholder_words_in("display_name 'Velmor', hint \"e.g. Tulvane\""),
              (std::vector<std::string>{"Velmor", "Tulvane"}));
}

// The hint texts of the screens' fields (placeholder="…", placeholder: '…'):
// what a new firm reads in an empty box.
std::vector<std::string> hint_texts(const std::string& source) {
    std::vector<std::string> hints;
    for (std::size_t at = source.find("placeholder"); at != std::string::npos; at = source.find("placeholder", at + 1)) {
        std::size_t q = at + std::string("placeholder").size();
        while (q < source.size() && (source[q] == '=' || source[q] == ':' || source[q] == ' ' || source[q] == '{')) ++q;
        if (q >= source.size() || (source[q] != '"' && source[q] != '\'' && source[q] != '`')) continue;
        const char quote = source[q];
        const std::size_t end = source.find(quote, q + 1);
        if (end == std::string::npos) break;
        hints.push_back(source.substr(q + 1, end - q - 1));
    }
    return hints;
}

TEST(PlaceholderWords, NoHintTextOfAScreenHoldsOne) {
    EXPECT_EQ(hint_texts(R"(<Input placeholder="e.g. Tulvane" /> {placeholder: 'x'} placeholder={`y`})"),
              (std::vector<std::string>{"e.g. Tulvane", "x", "y"}));
    const fs::path base = fs::path(TB_TESTS_DIR).parent_path().parent_path() / "frontend" / "src";
    ASSERT_TRUE(fs::is_directory(base)) << base;
    std::size_t hints = 0;
    for (const auto& e : fs::recursive_directory_iterator(base)) {
        const std::string name = lower(e.path().filename().string());
        if (!e.is_regular_file() || e.path().extension() != ".tsx" || name.find(".test.") != std::string::npos) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (const auto& hint : hint_texts(text.str())) {
            ++hints;
            const auto found = placeholder_words_in(hint);
            EXPECT_TRUE(found.empty()) << e.path() << ": the hint \"" << hint << "\" holds " << found.front();
        }
    }
    EXPECT_GT(hints, 0u);
}

TEST(PlaceholderWords, NoSeedOrSampleSourceHoldsOne) {
    const fs::path root = fs::path(TB_TESTS_DIR).parent_path();
    std::size_t read = 0;
    for (const fs::path& base : {root / "src", root.parent_path() / "frontend" / "src"}) {
        ASSERT_TRUE(fs::is_directory(base)) << base;
        for (const auto& e : fs::recursive_directory_iterator(base)) {
            if (!e.is_regular_file() || !ships_seed_or_sample(e.path())) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            ++read;
            std::string source = text.str();
            for (const auto& [file, word] : kRenamedFrom)
                if (e.path().filename() == file)
                    for (std::size_t at = lower(source).find(lower(word)); at != std::string::npos;
                         at = lower(source).find(lower(word), at))
                        source.replace(at, word.size(), std::string(word.size(), ' '));
            const auto found = placeholder_words_in(source);
            EXPECT_TRUE(found.empty()) << e.path() << " holds " << found.front();
        }
    }
    EXPECT_GT(read, 0u);
}

// What a screen never says to a firm: that a feature is a stand-in or waits
// for a later version, or the names the source tree gives its folders.
const std::vector<std::string> kUnfinishedWords = {
    "(stub)", "stub)", "remote backup stub", "Free ship", "free release", "later release", "future release",
    "coming soon", "No live upload", "future sync server", "qbr-data/", "qbr-backups/", "on their PC",
};

TEST(PlaceholderWords, TheBuiltFrontEndSaysNoStubReleaseOrRepositoryWord) {
    std::size_t scripts = 0;
    for (const auto& f : tb::embedded_assets()) {
        const std::string path = f.path;
        const bool text = path.ends_with(".js") || path.ends_with(".html");
        if (!text) continue;
        ++scripts;
        const std::string body = lower(std::string(f.bytes()));
        for (const auto& w : kUnfinishedWords)
            EXPECT_EQ(body.find(lower(w)), std::string::npos) << path << " says \"" << w << "\"";
    }
    EXPECT_NE(tb::find_embedded(tb::embedded_assets(), "/index.html"), nullptr);
    EXPECT_GT(scripts, 1u);
}

using PlaceholderWordsInData = ShowcaseFixture;

TEST_F(PlaceholderWordsInData, NoStoredTextHoldsOneAfterEverySampleLoads) {
    sign_in_master();
    json pack = ok("showcase_load_pack");
    ASSERT_EQ(pack["errors"], json::array()) << pack["errors"].dump();

    // Each tool's loader on a matter of its own with no client name.
    const std::vector<std::pair<std::string, std::string>> loaders = {
        {"intake_load_sample_data", "matter-intake"},
        {"cfs_load_sample_data", "contract-for-sale"},
        {"sdd_load_sample_data", "searches-due-diligence"},
        {"rot_load_sample_data", "requisitions-on-title"},
        {"sd_load_sample_data", "stamp-duty"},
        {"cs_load_sample_data", "closing-statement"},
        {"pra_load_sample_data", "pra-builder"},
        {"tdr_load_sample_data", "title-defects-resolver"},
        {"ur_load_sample_data", "undertakings-register"},
        {"lmud_load_sample_data", "leasehold-mud"},
        {"aft_load_sample_data", "agricultural-farm"},
        {"it_load_sample_data", "inheritance-tax"},
        {"wd_load_sample_data", "will-drafter"},
        {"fls_load_sample_data", "family-law-separation"},
        {"bundle_load_sample_data", "court-bundle"},
        {"dd_load_sample_data", "deadline-diary"},
        {"lng_load_sample_data", "letters-notices"},
        {"ca_load_sample_data", "client-account"},
        {"trb_load_sample_data", "time-billing"},
        {"sda_load_sample_data", "statutory-declarations"},
    };
    int n = 0;
    for (const auto& [command, tool] : loaders) {
        json m = ok("create_matter", {{"input",
                                       {{"title", "Sample " + tool},
                                        {"reference", "S-" + std::to_string(++n)},
                                        {"profile_id", "profile-master"},
                                        {"tool_ids", json::array({tool})},
                                        {"primary_tool_id", tool}}}});
        call(command, {{"matterId", m["id"]}});
    }

    auto db = state_->lock_db();
    ASSERT_TRUE(db.ok());
    auto& c = db.value().conn();
    auto tables = c.query_all<std::string>(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
        [](const tb::db::Row& r) { return r.text(0); });
    ASSERT_TRUE(tables.ok());
    ASSERT_FALSE(tables.value().empty());
    for (const auto& table : tables.value()) {
        std::string rows;
        auto read = c.query("SELECT * FROM \"" + table + "\"", [&](const tb::db::Row& r) {
            for (int i = 0; i < r.column_count(); ++i)
                if (!r.is_null(i)) rows += r.text(i) + "\n";
        });
        ASSERT_TRUE(read.ok()) << table;
        const auto found = placeholder_words_in(rows);
        EXPECT_TRUE(found.empty()) << table << " holds " << (found.empty() ? "" : found.front());
    }
}

}  // namespace
}  // namespace tbtest
