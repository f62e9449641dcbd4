#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "services/docgen/office_convert.hpp"
#include "services/office_suite.hpp"
#include "support/processes.hpp"

using namespace tb::docgen;
namespace fs = std::filesystem;

namespace {

// A temporary folder with a fake `soffice` named through TOLLBRAE_SOFFICE.
class FakeOffice : public ::testing::Test {
protected:
    fs::path dir;
    std::optional<std::string> old_env;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tb-office-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "work");
        std::ofstream(dir / "work" / "letter.docx") << "docx bytes";
        if (const char* v = std::getenv("TOLLBRAE_SOFFICE")) old_env = v;
    }
    void TearDown() override {
        if (old_env) ::setenv("TOLLBRAE_SOFFICE", old_env->c_str(), 1);
        else ::unsetenv("TOLLBRAE_SOFFICE");
        fs::remove_all(dir);
    }
    void script(const std::string& body) {
        auto p = dir / "soffice";
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
        ::setenv("TOLLBRAE_SOFFICE", p.c_str(), 1);
    }
    fs::path docx() const { return dir / "work" / "letter.docx"; }
    fs::path pdf() const { return dir / "work" / "letter.pdf"; }
};

// The last two arguments are the output folder and the input file.
const char* kWritePdf =
    "for a; do last2=\"$last1\"; last1=\"$a\"; done\n"
    "echo \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
    "printf '%%PDF-1.4 fake' > \"$last2/$(basename \"$last1\" .docx).pdf\"";

}  // namespace

TEST_F(FakeOffice, SuccessfulConversionAnswersThePdfAndUsesAPrivateProfile) {
    script(kWritePdf);
    auto r = convert_docx_to_pdf(docx());
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r.value(), "%PDF-1.4 fake");
    EXPECT_TRUE(fs::exists(pdf()));
    std::ifstream in(dir / "args.txt");
    std::string args((std::istreambuf_iterator<char>(in)), {});
    auto pos = args.find("-env:UserInstallation=file://");
    ASSERT_NE(pos, std::string::npos) << args;
    std::string profile = args.substr(pos + 29, args.find(' ', pos) - pos - 29);
    EXPECT_EQ(fs::status(profile).permissions() & fs::perms::all, fs::perms::owner_all) << profile;
    // The suite's switches in their order, then the folder and the file.
    EXPECT_EQ(args.substr(args.find(' ', pos) + 1),
              "--headless --nologo --nofirststartwizard --norestore --convert-to pdf --outdir " +
                  (dir / "work").string() + " " + docx().string() + "\n");
}

// The profile named on the suite's command line by the last run.
std::string last_profile(const fs::path& dir) {
    std::ifstream in(dir / "args.txt");
    std::string args((std::istreambuf_iterator<char>(in)), {});
    const auto pos = args.find("-env:UserInstallation=file://");
    if (pos == std::string::npos) return {};
    return args.substr(pos + 29, args.find(' ', pos) - pos - 29);
}

// A profile a run filled is kept for the next run; one whose run failed is
// removed and the next run gets a new one.
TEST_F(FakeOffice, ProfileIsKeptWarmUntilARunFails) {
    script(kWritePdf);
    ASSERT_TRUE(convert_docx_to_pdf(docx()).ok());
    const std::string first = last_profile(dir);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(fs::is_directory(first)) << "kept for the next run";
    ASSERT_TRUE(convert_docx_to_pdf(docx()).ok());
    EXPECT_EQ(last_profile(dir), first);

    script("echo \"$@\" > \"$(dirname \"$0\")/args.txt\"; echo 'crashed' >&2; exit 3");
    EXPECT_FALSE(convert_docx_to_pdf(docx()).ok());
    EXPECT_EQ(last_profile(dir), first);
    EXPECT_FALSE(fs::exists(first)) << "a failed run's profile is not lent again";

    script(kWritePdf);
    ASSERT_TRUE(convert_docx_to_pdf(docx()).ok());
    EXPECT_NE(last_profile(dir), first);
    EXPECT_TRUE(fs::is_directory(last_profile(dir)));
}

// The profile kept warm for the next run is the process's to remove as it
// ends, since the program ends without the handlers std::exit runs: removed,
// it is gone from the temporary folder and the next run makes a new one.
TEST_F(FakeOffice, KeptProfilesAreRemovedAsTheProcessEnds) {
    script(kWritePdf);
    ASSERT_TRUE(convert_docx_to_pdf(docx()).ok());
    const std::string kept = last_profile(dir);
    ASSERT_TRUE(fs::is_directory(kept)) << kept;
    tb::remove_idle_office_profiles();
    EXPECT_FALSE(fs::exists(kept)) << kept;
    ASSERT_TRUE(convert_docx_to_pdf(docx()).ok());
    EXPECT_NE(last_profile(dir), kept);
    EXPECT_TRUE(fs::is_directory(last_profile(dir)));
}

// Two conversions at once never share a profile: each run waits until both
// have started, then writes down its own.
TEST_F(FakeOffice, ConversionsAtOnceUseProfilesOfTheirOwn) {
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    std::ofstream(dir / "a" / "one.docx") << "one";
    std::ofstream(dir / "b" / "two.docx") << "two";
    script("d=\"$(dirname \"$0\")\"; touch \"$d/started-$$\"\n"
           "i=0; while [ \"$(ls \"$d\" | grep -c started-)\" -lt 2 ] && [ $i -lt 6000 ]; do sleep 0.05; i=$((i+1)); done\n"
           "for a; do last2=\"$last1\"; last1=\"$a\"; done\n"
           "echo \"$1\" > \"$last2/profile.txt\"\n"
           "printf '%%PDF-1.4 fake' > \"$last2/$(basename \"$last1\" .docx).pdf\"");
    bool one_ok = false, two_ok = false;
    std::thread other([&] { one_ok = convert_docx_to_pdf(dir / "a" / "one.docx").ok(); });
    two_ok = convert_docx_to_pdf(dir / "b" / "two.docx").ok();
    other.join();
    ASSERT_TRUE(one_ok && two_ok);
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_NE(read(dir / "a" / "profile.txt"), read(dir / "b" / "profile.txt"));
}

// A run past its limit is stopped with everything it started: the suite and
// the process it left running are gone when the error is answered.
TEST_F(FakeOffice, HungConversionIsKilledWithEverythingItStarted) {
    const std::string pids = (dir / "pids").string();
    script("echo $$ > '" + pids + "'; sleep 300 & echo $! >> '" + pids + "'; sleep 300");
    OfficeConvertOptions opts;
    opts.timeout = std::chrono::milliseconds(500);
    auto r = convert_docx_to_pdf(docx(), opts);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message().rfind("LibreOffice PDF conversion timed out", 0), 0u) << r.error().message();
    EXPECT_TRUE(tbtest::processes_end(pids));
}

// Many Word files of one folder go through one run of the suite; a file it
// did not convert is answered as none, the others with their own PDFs.
TEST_F(FakeOffice, ManyFilesAreConvertedInOneRun) {
    for (const char* name : {"one", "two", "skip"}) std::ofstream(dir / "work" / (std::string(name) + ".docx")) << name;
    script("echo run >> \"$(dirname \"$0\")/runs.txt\"\n"
           "out=''; prev=''\n"
           "for a; do [ \"$prev\" = --outdir ] && out=\"$a\"; prev=\"$a\"; done\n"
           "for a; do case \"$a\" in *skip.docx) ;; *.docx) n=$(basename \"$a\" .docx); "
           "printf '%%PDF-1.4 %s' \"$n\" > \"$out/$n.pdf\";; esac; done");
    std::ofstream(dir / "work" / "skip.pdf") << "%PDF-1.4 stale";
    auto r = convert_docx_files_to_pdf({dir / "work" / "one.docx", dir / "work" / "two.docx", dir / "work" / "skip.docx"});
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r.value(), (std::vector<std::optional<std::string>>{"%PDF-1.4 one", "%PDF-1.4 two", std::nullopt}));
    std::ifstream runs(dir / "runs.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(runs)), {}), "run\n");
    fs::create_directories(dir / "elsewhere");
    std::ofstream(dir / "elsewhere" / "three.docx") << "three";
    EXPECT_EQ(convert_docx_files_to_pdf({dir / "work" / "one.docx", dir / "elsewhere" / "three.docx"}).error().message(),
              "The Word files converted together must lie in one folder");
}

TEST_F(FakeOffice, FailedConversionReportsStandardError) {
    script("echo 'source file could not be loaded' >&2; exit 3");
    auto r = convert_docx_to_pdf(docx());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "LibreOffice PDF conversion failed: source file could not be loaded");
    script("exit 7");
    r = convert_docx_to_pdf(docx());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "LibreOffice PDF conversion failed: exit status 7");
    // The suite's own words keep their letters; a byte that is no UTF-8 is replaced.
    script("printf 'Fichier \\303\\251chou\\303\\251 \\302\\253Se\\303\\241n\\302\\273 \\377\\n' >&2; exit 1");
    r = convert_docx_to_pdf(docx());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(),
              "LibreOffice PDF conversion failed: Fichier \xC3\xA9" "chou\xC3\xA9 \xC2\xABSe\xC3\xA1n\xC2\xBB \xEF\xBF\xBD");
}

TEST_F(FakeOffice, StaleOutputIsRemovedAndNotTakenForTheResult) {
    std::ofstream(pdf()) << "%PDF-1.4 old result";
    script("exit 0");
    auto r = convert_docx_to_pdf(docx());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "LibreOffice did not produce " + pdf().string());
    EXPECT_FALSE(fs::exists(pdf()));
}

TEST_F(FakeOffice, MissingSuiteAndBadInputs) {
    ::setenv("TOLLBRAE_SOFFICE", (dir / "no-such-program").c_str(), 1);
    auto r = convert_docx_to_pdf(docx());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message().rfind("LibreOffice not found", 0), 0u);
    script(kWritePdf);
    EXPECT_FALSE(convert_docx_to_pdf(dir / "work" / "missing.docx").ok());
    auto legacy = convert_doc_to_docx(dir / "work" / "missing.doc");
    EXPECT_FALSE(legacy.ok());
}

// Each way a PDF conversion can fail is told in its own words, and a name
// that could not be found again as text is refused before the suite starts.
TEST_F(FakeOffice, EachFailureOfAPdfConversionIsToldInItsOwnWords) {
    const fs::path work = dir / "work";
    const fs::path runs = dir / "runs.txt";
    const std::string record_run = "echo \"$@\" >> \"$(dirname \"$0\")/runs.txt\"\n";
    std::ofstream(work / "\xC3\xA9ire\xFF.docx") << "docx bytes";
    struct Case {
        const char* what;
        std::string script;  // empty: no suite installed
        fs::path source;
        std::string error;
        bool runs_suite;
    };
    const std::vector<Case> cases = {
        {"no suite", "", docx(),
         "LibreOffice not found \xE2\x80\x94 install LibreOffice for Word-quality PDF export, or open the Word file "
         "directly.",
         false},
        {"cannot be started", "#!" + (dir / "no-such-shell").string(), docx(),
         "LibreOffice failed to start: No such file or directory", false},
        {"name not UTF-8", record_run + kWritePdf, work / "\xC3\xA9ire\xFF.docx", "Invalid DOCX filename", false},
        {"ran, wrote nothing", record_run + "exit 0", docx(), "LibreOffice did not produce " + pdf().string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(runs);
        if (c.script.empty()) ::setenv("TOLLBRAE_SOFFICE", (dir / "no-such-program").c_str(), 1);
        else if (c.script.starts_with("#!")) {
            // A program whose interpreter is missing: the system cannot start it.
            auto p = dir / "soffice";
            std::ofstream(p) << c.script << "\n";
            fs::permissions(p, fs::perms::owner_all);
            ::setenv("TOLLBRAE_SOFFICE", p.c_str(), 1);
        } else script(c.script);
        auto r = convert_docx_to_pdf(c.source);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind(), tb::AppError::Kind::Other);
        EXPECT_EQ(r.error().message(), c.error);
        EXPECT_EQ(fs::exists(runs), c.runs_suite);
    }
}

// A legacy Word form becomes "<same folder>/<stem>.docx", and the answer is
// that path; the suite's failures come back in its words. A name that cannot
// be found again as text, or a file that is already a .docx, is refused
// before the suite is started, so no run leaves a file nobody asked for.
TEST_F(FakeOffice, LegacyWordFilesConvertBesideThemselves) {
    const fs::path work = dir / "work";
    const fs::path runs = dir / "runs.txt";
    const std::string record_run = "echo \"$@\" >> \"$(dirname \"$0\")/runs.txt\"\n";
    const std::string write_docx = record_run +
                                   "for a; do last2=\"$last1\"; last1=\"$a\"; done\n"
                                   "n=$(basename \"$last1\"); printf 'PK docx' > \"$last2/${n%.*}.docx\"";
    std::ofstream(work / "form.doc") << "legacy bytes";
    std::ofstream(work / "already.docx") << "docx bytes";
    std::ofstream(work / "\xC3\xA9ire\xFF.doc") << "legacy bytes";

    script(write_docx);
    auto made = convert_doc_to_docx(work / "form.doc");
    ASSERT_TRUE(made.ok()) << made.error().message();
    EXPECT_EQ(made.value(), work / "form.docx");
    EXPECT_TRUE(fs::is_regular_file(work / "form.docx"));
    std::ifstream in(runs);
    const std::string args((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(args.find("--headless --nologo --nofirststartwizard"), std::string::npos) << args;
    EXPECT_NE(args.find("--convert-to docx --outdir " + work.string() + " " + (work / "form.doc").string()),
              std::string::npos)
        << args;

    struct Case {
        const char* what;
        std::string script;
        fs::path source;
        std::string error;
        bool runs_suite;
    };
    const std::vector<Case> cases = {
        {"ran, wrote nothing", record_run + "exit 0", work / "form.doc",
         "LibreOffice did not produce " + (work / "form.docx").string(), true},
        {"failed", record_run + "echo 'bad form' >&2; exit 2", work / "form.doc",
         "LibreOffice DOCX conversion failed: bad form", true},
        {"already a .docx", write_docx, work / "already.docx",
         "Validation error: The file is already a Word (.docx) document", false},
        {"name not UTF-8", write_docx, work / "\xC3\xA9ire\xFF.doc", "Invalid source filename", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(runs);
        fs::remove(work / "form.docx");
        script(c.script);
        auto r = convert_doc_to_docx(c.source);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), c.error);
        EXPECT_EQ(fs::exists(runs), c.runs_suite);
    }
    EXPECT_EQ(fs::file_size(work / "already.docx"), std::string("docx bytes").size());
}
