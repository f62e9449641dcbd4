// What a killed export leaves under working names (base/staged_file.hpp):
// the next write of the same file, and the next start in every folder
// exports are written to, remove it once the process that made it is gone,
// and nothing else: not a working file another process of this machine is
// still writing, nor one of another machine, nor another file's, nor any
// file of the user's, nor anything through a link.
#include <unistd.h>

#include <fstream>
#include <map>

#include "base/prepared_writes.hpp"
#include "base/staged_file.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/prepared_copies.hpp"
#include "services/output_files.hpp"
#include "support/command_fixture.hpp"
#include "support/processes.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

using Processes = GoneAndRunning;

const std::string kOtherMachine = "0123456789abcdef";

void put(const fs::path& p, const std::string& text = "working") {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

struct Planted {
    std::string name;
    bool removed;
};

// The names a killed export of `file` may leave beside it and those it must
// not touch, each marked with whether the next write of `file` removes it.
std::vector<Planted> beside(const std::string& file, const Processes& p) {
    const std::string mark = tb::files::machine_mark();
    const std::string me = std::to_string(::getpid());
    return {
        {file + ".tb-staged-" + mark + "-" + p.gone() + "-1.tb-part", true},
        {file + ".tb-staged-" + mark + "-" + p.gone() + "-2-old.tb-part", true},
        {file + ".tb-staged-" + p.gone() + "-3.tb-part", true},  // named before the machine was in the name
        {file + ".tb-staged-" + p.gone() + "-3-old.tb-part", true},
        {file + ".tb-staged-" + mark + "-" + p.running() + "-4.tb-part", false},
        {file + ".tb-staged-" + p.running() + "-5-old.tb-part", false},
        {file + ".tb-staged-" + mark + "-" + me + "-6.tb-part", false},
        {file + ".tb-staged-" + kOtherMachine + "-" + p.gone() + "-7.tb-part", false},
        {"Other_" + file + ".tb-staged-" + mark + "-" + p.gone() + "-8.tb-part", false},
        {file + ".tb-staged-notes-1.tb-part", false},
        {file + ".tb-staged-" + mark + "-" + p.gone() + "-9.tb-part.txt", false},
        {file + ".tb-staged-" + mark + "-" + p.gone() + ".tb-part", false},
        {file + " (2).pdf", false},
    };
}

TEST(StaleWorkingFiles, TheNextWriteOfAFileRemovesOnlyWhatAKilledWriteOfItLeft) {
    ASSERT_NE(tb::files::machine_mark(), kOtherMachine);
    const Processes p;
    TempDir dir;
    const fs::path outside = dir.path() / "outside.pdf";
    put(outside, "the user's");
    struct Writer {
        std::string what, file;
        std::function<void(const fs::path& target)> write;
    };
    const std::vector<Writer> writers = {
        {"a staged file put in place", "Court_Bundle.pdf",
         [](const fs::path& target) {
             auto staged = tb::files::StagedFile::write(target, "new bundle");
             ASSERT_TRUE(staged.ok()) << staged.error().message();
             ASSERT_TRUE(staged.value().place().ok());
         }},
        {"a staged file written by its writer", "client_pack.zip",
         [](const fs::path& target) {
             auto staged = tb::files::StagedFile::write_by(target, [](const fs::path& working) -> tb::Result<void> {
                 std::ofstream(working, std::ios::binary) << "new pack";
                 return {};
             });
             ASSERT_TRUE(staged.ok()) << staged.error().message();
             ASSERT_TRUE(staged.value().place().ok());
         }},
        {"a new file beside the user's", ".Index.xlsx",
         [](const fs::path& target) {
             const fs::path wanted = target.parent_path() / "Index.xlsx";
             auto written = tb::files::write_new_file({}, wanted, "new index");
             ASSERT_TRUE(written.ok()) << written.error().message();
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        const fs::path folder = dir.path() / w.file;
        const auto planted = beside(w.file, p);
        for (const auto& f : planted) put(folder / f.name);
        // A link and a folder under working names of the file: neither is a
        // working file, and the link's file is the user's.
        const std::string named = w.file + ".tb-staged-" + tb::files::machine_mark() + "-" + p.gone();
        const std::string link = named + "-10.tb-part", folder_named = named + "-11.tb-part";
        fs::create_symlink(outside, folder / link);
        fs::create_directories(folder / folder_named);
        w.write(folder / w.file);
        for (const auto& f : planted) EXPECT_EQ(fs::exists(folder / f.name), !f.removed) << f.name;
        EXPECT_TRUE(fs::is_symlink(folder / link));
        EXPECT_TRUE(fs::is_directory(folder / folder_named));
    }
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's");
}

// The start removes the same leftovers from every folder exports are written
// to, two folders deep, and from no other folder.
class StaleExportWorkingFiles : public CommandFixture {};

TEST_F(StaleExportWorkingFiles, TheNextStartRemovesThemFromEveryExportFolderAndNowhereElse) {
    const Processes p;
    const std::string mark = tb::files::machine_mark();
    const std::string stale = "Court_Bundle.pdf.tb-staged-" + mark + "-" + p.gone() + "-1.tb-part";
    const std::string live = "Court_Bundle.pdf.tb-staged-" + mark + "-" + p.running() + "-2.tb-part";
    const std::string older = ".Index.xlsx.tb-staged-" + p.gone() + "-3-old.tb-part";
    const fs::path firm = outside_.path() / "Firm exports";
    const fs::path bundles = outside_.path() / "Bundles";
    const fs::path elsewhere = outside_.path() / "Elsewhere";
    exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
         firm.string());
    exec("UPDATE cb_settings SET export_folder_path = ?1 WHERE id = 'default'", bundles.string());
    struct Case {
        fs::path file;
        bool removed;
    };
    const std::vector<Case> cases = {
        {firm / stale, true},
        {firm / "court-bundle_Byrne_v__Kilduff_m1" / stale, true},
        {firm / "court-bundle_Byrne_v__Kilduff_m1" / older, true},
        {firm / "client_pack" / "m1" / stale, true},
        {bundles / "court-bundle_Byrne_v__Kilduff_m1" / stale, true},
        {dir_.path() / "exports" / "court-bundle_Byrne_v__Kilduff_m1" / stale, true},
        {firm / "court-bundle_Byrne_v__Kilduff_m1" / live, false},
        {firm / "client_pack" / "m1" / "old" / stale, false},  // deeper than any export writes
        {firm / "court-bundle_Byrne_v__Kilduff_m1" / "Court_Bundle.pdf", false},
        {firm / "court-bundle_Byrne_v__Kilduff_m1" / "Court_Bundle.pdf.tb-part", false},
        {elsewhere / stale, false},
        {elsewhere / "court-bundle_Byrne_v__Kilduff_m1" / stale, false},
    };
    for (const auto& c : cases) put(c.file);
    // A folder of the export folder that is a link leads out of it: not followed.
    fs::create_directories(elsewhere / "linked");
    put(elsewhere / "linked" / stale);
    fs::create_symlink(elsewhere / "linked", firm / "linked");

    state_.reset();
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    const std::string said = testing::internal::GetCapturedStderr();
    for (const auto& c : cases) EXPECT_EQ(fs::exists(c.file), !c.removed) << c.file;
    EXPECT_TRUE(fs::exists(elsewhere / "linked" / stale));
    EXPECT_NE(said.find("[files] after an interrupted export: removed 6 working files from the export folders"),
              std::string::npos)
        << said;
}

// The same leftovers in the data folder's own folders, named as the
// program's writers name them there: the next start removes a dead
// process's from every folder the program writes files into, and leaves a
// running process's (a copy on its way stays in the matter's folder, never
// taken for a stray), another machine's, the user's rescued files, every
// other file, and anything through a link.
class StaleDataFolderWorkingFiles : public CommandFixture {};

TEST_F(StaleDataFolderWorkingFiles, TheNextStartRemovesADeadProcesssFromEveryFolderTheProgramWritesInto) {
    const Processes p;
    const fs::path data = dir_.path();
    // The working names this process's writers give, and the same names as
    // a process that has ended, or one still running, left them.
    const std::string me = "-" + std::to_string(::getpid()) + "-";
    auto of = [&](const fs::path& working, const std::string& pid) {
        std::string name = working.filename().string();
        name.replace(name.rfind(me), me.size(), "-" + pid + "-");
        return working.parent_path() / name;
    };
    auto new_file = [](const fs::path& folder, const std::string& name) {  // files::write_new_file
        return folder / ("." + name + tb::files::staged_working_suffix());
    };
    auto staged = [](const fs::path& folder, const std::string& name) {  // files::StagedFile
        return folder / (name + tb::files::staged_working_suffix());
    };
    tb::files::PreparedWrites ahead;
    const fs::path source = outside_.path() / "Deed.pdf";
    put(source, "deed");
    tb::repo::PreparedCopies copies;
    copies.prepare(data, "m1", source);
    fs::path copy;
    for (const auto& e : fs::directory_iterator(tb::repo::matter_files_dir(data, "m1"))) copy = e.path();
    const std::vector<fs::path> working = {
        new_file(data / "portal_signed" / "m1", "KB-1_Byrne_signed_Contract_20261229.pdf"),
        new_file(data / "portal_uploads" / "m1", "0f1e_passport.pdf"),
        ahead.prepare(data / "templates", "firm letter"),
        ahead.prepare(data / "templates" / "letters-notices", "firm letter"),
        staged(data / "templates", "kesterby_contract_template.docx"),
        ahead.prepare(data / "official_forms" / "LR17", "form"),
        staged(data / "branding", "logo.png"),
        copy,
        new_file(data / "documents" / "leasehold-mud" / "m1", "Constitution.pdf"),
        staged(data / "graph-sync" / "qbr-data" / "matter", "m1.json"),
    };
    std::vector<fs::path> removed, kept;
    for (const auto& w : working) {
        ASSERT_TRUE(tb::files::is_staged_name(w.filename().string())) << w;
        removed.push_back(of(w, p.gone()));
        kept.push_back(of(w, p.running()));
    }
    const std::string mark = tb::files::machine_mark();
    const std::string dead = "." + mark + "-" + p.gone() + "-1.tb-part";
    kept.push_back(data / "templates" / ("x.docx.tb-staged-" + kOtherMachine + "-" + p.gone() + "-1.tb-part"));
    kept.push_back(data / "recovered" / "m1" / ("Deed.pdf.tb-staged" + dead));
    kept.push_back(data / "branding" / "notes.txt");
    kept.push_back(data / "branding" / "logo.png.tb-part");
    for (const auto& f : removed) put(f);
    for (const auto& f : kept) put(f);
    // A folder of the data folder's own that is a link leads out of it: not followed.
    const fs::path elsewhere = outside_.path() / "Elsewhere";
    put(elsewhere / ("Deed.pdf.tb-staged" + dead));
    fs::create_symlink(elsewhere, data / "templates" / "linked");

    state_.reset();
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(open_installation(data));
    const std::string said = testing::internal::GetCapturedStderr();
    for (const auto& f : removed) EXPECT_FALSE(fs::exists(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_TRUE(fs::exists(elsewhere / ("Deed.pdf.tb-staged" + dead)));
    EXPECT_FALSE(fs::exists(data / "recovered" / "m1" / of(copy, p.running()).filename()));
    EXPECT_NE(said.find("[files] after an interrupted write: removed " + std::to_string(removed.size()) +
                        " working files from the data folder"),
              std::string::npos)
        << said;
}

}  // namespace
}  // namespace tbtest
