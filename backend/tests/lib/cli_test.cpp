// The command line: `tollbrae call <command> [json] --data-dir D`.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using json = nlohmann::json;
using Run = tbtest::ProgramRun;
using tbtest::run_program_at;

// The built program.
Run run_program_with_env(const std::string& env, const std::string& args) {
    return run_program_at(std::string(TB_BINARY_DIR) + "/tollbrae", env, args);
}

Run run_program(const std::string& args) { return run_program_with_env("", args); }

TEST(CommandLine, CallAnswersOnStandardOutput) {
    tbtest::TempDir dir;
    auto r = run_program("call check_for_updates --data-dir '" + dir.path().string() + "'");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out,
              "{\"update_available\":false,\"current_version\":\"1.0.2\",\"latest_version\":\"1.0.2\","
              "\"release_notes\":null,\"download_url\":null,\"channel\":\"stable\",\"stub\":true,\"message\":"
              "\"Auto-update channel not yet connected. Install updates manually from your release package.\"}\n");
}

TEST(CommandLine, UnknownCommandAndErrorsExitOne) {
    tbtest::TempDir dir;
    auto nope = run_program("call nope --data-dir '" + dir.path().string() + "'");
    EXPECT_EQ(nope.exit_code, 1);
    EXPECT_EQ(nope.out, "Command nope not found\n");
    auto missing = run_program("call get_matter '{}' --data-dir '" + dir.path().string() + "'");
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.out, "invalid args `id` for command `get_matter`: command get_matter missing required key id\n");
}

// Arguments that do not parse are refused with what is wrong in their text,
// in the reader's words; arguments that parse to something other than an
// object are refused as such. Nothing is set up for either.
TEST(CommandLine, ArgumentsThatAreNoObjectAreRefusedWithTheirFault) {
    tbtest::TempDir dir;
    const std::pair<std::string, std::string> cases[] = {
        {R"({"giftsList":[{"id":"g","recipient_name":"N","amount":1e400,"uses_small_gift_exemption":true}]})",
         "invalid arguments: number out of range at line 1 column 59\n"},
        {R"({"giftsList":[)", "invalid arguments: EOF while parsing a list at line 1 column 14\n"},
        {"[]", "invalid arguments: expected a JSON object\n"},
    };
    for (const auto& [args, told] : cases) {
        auto r = run_program("call fls_calculate_gifts '" + args + "' --data-dir '" + dir.path().string() + "'");
        EXPECT_EQ(r.exit_code, 1) << args;
        EXPECT_EQ(r.out, told) << args;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "tollbrae.db"));
}

// Where the data lives when no folder is given: XDG_DATA_HOME (a full path),
// else under the home folder. With neither known the start is refused in
// words, and no database is made anywhere, neither in a shared folder nor
// where the program was started.
TEST(CommandLine, WithNoKnownPlaceForTheDataTheStartIsRefused) {
    namespace fs = std::filesystem;
    tbtest::TempDir dir;
    const std::string refused =
        "The application data folder cannot be found: no home folder is known (HOME and USERPROFILE are not set "
        "to a full path) and neither XDG_DATA_HOME nor TOLLBRAE_DATA_DIR names one. Set HOME, or start with "
        "--data-dir <folder>.\n";
    struct Case {
        std::string env;    // after HOME, USERPROFILE, XDG_DATA_HOME and TOLLBRAE_DATA_DIR are unset
        std::string args;
        fs::path database;  // empty: the start is refused
    };
    const Case cases[] = {
        {"", "", {}},
        {"XDG_DATA_HOME=relative", "", {}},
        {"HOME=relative", "", {}},
        {"XDG_DATA_HOME='" + (dir.path() / "xdg").string() + "'", "", dir.path() / "xdg" / "tollbrae" / "tollbrae.db"},
        {"HOME='" + (dir.path() / "home").string() + "'", "",
         dir.path() / "home" / ".local" / "share" / "tollbrae" / "tollbrae.db"},
        {"", " --data-dir '" + (dir.path() / "given").string() + "'", dir.path() / "given" / "tollbrae.db"},
    };
    int started = 0;
    for (const Case& c : cases) {
        const fs::path started_in = dir.path() / ("started-here-" + std::to_string(++started));
        fs::create_directories(started_in);
        const std::string env = "cd '" + started_in.string() +
                                "' && env -u HOME -u USERPROFILE -u XDG_DATA_HOME -u TOLLBRAE_DATA_DIR " + c.env;
        auto r = run_program_with_env(env, "call list_profiles" + c.args);
        if (c.database.empty()) {
            EXPECT_EQ(r.exit_code, 1) << c.env;
            EXPECT_EQ(r.out, refused) << c.env;
        } else {
            EXPECT_EQ(r.exit_code, 0) << c.env << c.args << ": " << r.out;
            EXPECT_TRUE(fs::exists(c.database)) << c.database;
        }
        EXPECT_TRUE(fs::is_empty(started_in)) << c.env << c.args;
    }
}

// A data folder given relative is the one under the folder the program was
// started from: the documents filed there are found again by a start from
// anywhere else that names the same folder.
TEST(CommandLine, ARelativeDataFolderIsTakenFromWhereTheProgramStarted) {
    namespace fs = std::filesystem;
    tbtest::TempDir dir;
    const fs::path first = dir.path() / "first", second = dir.path() / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    auto from = [](const fs::path& folder) { return "cd '" + folder.string() + "' &&"; };
    auto made = run_program_with_env(
        from(first), "call create_matter '{\"input\":{\"title\":\"Quay St\",\"matter_type\":\"residential_purchase\","
                     "\"profile_id\":\"profile-master\"}}' --data-dir data");
    ASSERT_EQ(made.exit_code, 0) << made.out;
    const std::string id = json::parse(made.out).at("id").get<std::string>();
    auto filed = run_program_with_env(
        from(first), "call upload_matter_file '{\"input\":{\"matter_id\":\"" + id +
                         "\",\"source_path\":\"note.txt\"},\"content\":{\"file_name\":\"note.txt\","
                         "\"content_base64\":\"aGVsbG8=\"}}' --data-dir data");
    ASSERT_EQ(filed.exit_code, 0) << filed.out;
    auto listed = run_program_with_env(from(second), "call list_matter_files '{\"matterId\":\"" + id +
                                                         "\"}' --data-dir ../first/data");
    ASSERT_EQ(listed.exit_code, 0) << listed.out;
    const json files = json::parse(listed.out);
    ASSERT_FALSE(files.empty());
    for (const json& f : files) {
        const fs::path stored = f.at("file_path").get<std::string>();
        EXPECT_TRUE(stored.is_absolute()) << stored;
        EXPECT_EQ(stored.string().rfind((first / "data" / "matters").string(), 0), 0u) << stored;
        EXPECT_TRUE(fs::exists(stored)) << stored;
    }
}

// A call that only reads does so through the one connection it opened, in a
// read transaction that it ends: each call sees what the calls before it
// wrote, and leaves nothing open that would hold up the next one.
TEST(CommandLine, EachCallSeesWhatTheCallsBeforeItWrote) {
    tbtest::TempDir dir;
    const std::string d = " --data-dir '" + dir.path().string() + "'";
    auto made = run_program("call create_client '{\"input\":{\"display_name\":\"Aoife Byrne\"}}'" + d);
    ASSERT_EQ(made.exit_code, 0) << made.out;
    const auto at = made.out.find("\"id\":\"");
    ASSERT_NE(at, std::string::npos) << made.out;
    const std::string id = made.out.substr(at + 6, made.out.find('"', at + 6) - at - 6);

    auto read = run_program("call get_client '{\"id\":\"" + id + "\"}'" + d);
    EXPECT_EQ(read.exit_code, 0) << read.out;
    EXPECT_EQ(read.out, made.out);
    auto renamed =
        run_program("call update_client '{\"input\":{\"id\":\"" + id + "\",\"display_name\":\"Aoife Kelly\"}}'" + d);
    ASSERT_EQ(renamed.exit_code, 0) << renamed.out;
    auto found = run_program("call search_clients '{\"query\":\"Kelly\"}'" + d);
    EXPECT_EQ(found.exit_code, 0) << found.out;
    EXPECT_EQ(found.out, "[" + renamed.out.substr(0, renamed.out.size() - 1) + "]\n");
    auto missing = run_program("call get_client '{\"id\":\"nobody\"}'" + d);
    EXPECT_EQ(missing.exit_code, 1) << missing.out;
    // The failed read left the database free for the next write.
    EXPECT_EQ(run_program("call update_client '{\"input\":{\"id\":\"" + id + "\",\"display_name\":\"A K\"}}'" + d)
                  .exit_code,
              0);
}

// Each `tollbrae call` is a process of its own: the wrong-PIN back-off must
// hold across them, or a loop of calls could try every PIN.
TEST(CommandLine, WrongPinBackOffHoldsAcrossProcesses) {
    tbtest::TempDir dir;
    const std::string d = " --data-dir '" + dir.path().string() + "'";
    ASSERT_EQ(run_program("call set_master_pin '{\"input\":{\"pin\":\"4321\"}}'" + d).exit_code, 0);
    for (const char* guess : {"0000", "0001", "0002", "0003", "0004"}) {
        auto r = run_program(std::string("call verify_master_pin '{\"input\":{\"pin\":\"") + guess + "\"}}'" + d);
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_NE(r.out.find("\"valid\":false"), std::string::npos) << r.out;
    }
    // Even the right PIN waits now, in a new process.
    auto locked = run_program("call verify_master_pin '{\"input\":{\"pin\":\"4321\"}}'" + d);
    EXPECT_EQ(locked.exit_code, 1);
    EXPECT_EQ(locked.out.rfind("Validation error: Too many incorrect PIN attempts. Try again in ", 0), 0u) << locked.out;
}

// Starts at once on a new data folder (the window and a call, two windows):
// each finishes its set-up and answers, the scripts applied once, the
// defaults seeded once.
TEST(CommandLine, StartsAtOnceOnANewFolderEachAnswer) {
    for (int round = 0; round < 3; ++round) {
        tbtest::TempDir dir;
        const std::string d = " --data-dir '" + (dir.path() / "data").string() + "'";
        std::vector<tbtest::ProgramRun> runs(3);
        std::vector<std::thread> starts;
        for (tbtest::ProgramRun& r : runs) starts.emplace_back([&r, &d] { r = run_program("call list_profiles" + d); });
        for (auto& t : starts) t.join();
        for (const tbtest::ProgramRun& r : runs) {
            EXPECT_EQ(r.exit_code, 0) << r.out;
            EXPECT_EQ(r.out, runs[0].out);
        }
    }
}

// Every library the program names is loaded at each of its starts. The
// window's libraries, the bridge's (the HTTP library, TLS and its
// compressors: the served page and the window start programs of their own),
// and those only drawing, reading or joining PDFs and fetching forms use
// (opened by those commands when they run), are not among them.
TEST(CommandLine, StartsWithoutTheLibrariesOnlySomeModesUse) {
    auto loaded = run_program_with_env("LD_TRACE_LOADED_OBJECTS=1", "");
    ASSERT_NE(loaded.out.find("libsqlite3"), std::string::npos) << loaded.out;
    for (const char* library :
         {"libgtk-3", "libwebkit2gtk", "libcairo", "libfreetype", "libcurl", "libqpdf", "libgnutls", "tollbrae-pdf",
          "libcpp-httplib", "libssl", "libbrotli"})
        EXPECT_EQ(loaded.out.find(library), std::string::npos) << library << " is loaded:\n" << loaded.out;
}

// The searches fold case beyond ASCII through glib, which the program opens
// only when a search meets such a letter (it starts without it): a call
// finds "Ó Briain" by "ó briain" all the same.
TEST(CommandLine, ASearchInACallFindsIrishLettersInEitherCase) {
    tbtest::TempDir dir;
    const std::string d = " --data-dir '" + dir.path().string() + "'";
    ASSERT_EQ(run_program("call create_client '{\"input\":{\"display_name\":\"Ó Briain\"}}'" + d).exit_code, 0);
    auto found = run_program("call search_clients '{\"query\":\"ó BRIAIN\"}'" + d);
    ASSERT_EQ(found.exit_code, 0) << found.out;
    const json hits = json::parse(found.out);
    ASSERT_EQ(hits.size(), 1u) << found.out;
    EXPECT_EQ(hits[0]["display_name"], "Ó Briain");
}

// The PDF module is opened by the first command that needs it, beside the
// program: without it such a command answers a clear error, and every other
// command runs as before.
TEST(CommandLine, WithoutThePdfModuleOnlyThePdfCommandsFail) {
    namespace fs = std::filesystem;
    // The program under a second name in a folder of its own, inside the
    // build folder (a hard link needs the same file system).
    const fs::path folder = fs::path(TB_BINARY_DIR) / ("no-pdf-module-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::error_code ec;
    fs::create_hard_link(fs::path(TB_BINARY_DIR) / "tollbrae", folder / "tollbrae", ec);
    ASSERT_FALSE(ec) << ec.message();
    const std::string alone = (folder / "tollbrae").string();

    tbtest::TempDir dir;
    const std::string d = " --data-dir '" + dir.path().string() + "'";
    // "not a pdf", as a constitution named x.pdf.
    const std::string upload =
        "call lmud_upload_constitution '{\"matterId\":\"m1\",\"fileName\":\"x.pdf\",\"contentBase64\":\"bm90IGEgcGRm\"}'" + d;
    auto with_module = run_program(upload);
    EXPECT_EQ(with_module.exit_code, 1);
    EXPECT_EQ(with_module.out.rfind("PDF read failed: ", 0), 0u) << with_module.out;
    auto without = run_program_at(alone, "", upload);
    EXPECT_EQ(without.exit_code, 1);
    EXPECT_EQ(without.out.rfind("cannot load tollbrae-pdf.so: ", 0), 0u) << without.out;
    auto other = run_program_at(alone, "", "call check_for_updates" + d);
    EXPECT_EQ(other.exit_code, 0) << other.out;
    fs::remove_all(folder);
}

}  // namespace
