// A refused export leaves nothing behind: an output path that names no file
// ("…/out/dir/") is refused before any folder of it is made, and an export
// that fails once it has made its folders (its stored file unreadable)
// takes away the folders it made, never one that was there before. The
// exports that write into the folder the caller names, and make none, tell a
// folder that is not there in the system's words and record nothing. A
// stored document whose path holds no regular file (a folder, a device, a
// pipe, a link to none of them) is refused as missing and nothing is written;
// a matter's package leaves such a document out as it does a missing one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "matters/matters_fixture.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

struct ChosenPathExport {
    std::string command;
    // The arguments for an output path, given the id of what it exports.
    std::function<json(const std::string& id, const std::string& path)> args;
    // The command that stores the document exported (a custom blank), when
    // it is one of a tool's documents; the matter is exported otherwise.
    std::string generate = {};
    std::string table = {};  // where the tool keeps the stored document's paths
};

json document_file(const std::string& id, const std::string& path) {
    return {{"letterId", id}, {"format", "docx"}, {"outputPath", path}};
}

const std::vector<ChosenPathExport> kExports = {
    {"lng_export_letter_file", document_file, "lng_generate_once_off", "lng_generated_letters"},
    {"wd_export_document_file", document_file, "wd_generate_custom_blank", "wd_generated_documents"},
    {"lmud_export_document_file", document_file, "lmud_generate_custom_blank", "lmud_generated_documents"},
    {"fls_export_document_file", document_file, "fls_generate_custom_blank", "fls_generated_documents"},
    {"sda_export_declaration_file", document_file, "sda_generate_custom_blank", "sda_generated_declarations"},
    {"export_matter", [](const std::string& id, const std::string& path) { return json{{"id", id}, {"outputPath", path}}; }},
    {"backup_create", [](const std::string&, const std::string& path) { return json{{"outputPath", path}}; }},
};

class NamelessOutputPaths : public MattersFixture {
protected:
    void SetUp() override {
        MattersFixture::SetUp();
        sign_in_master();
        matter_ = create({{"title", "4 Quay St"}, {"profile_id", "profile-master"},
                          {"matter_type", "residential_purchase"},
                          {"tool_ids", {"contract-for-sale", "letters-notices", "will-drafter", "leasehold-mud",
                                        "family-law-separation", "statutory-declarations"}}})
                      .value("id", "");
        ASSERT_FALSE(matter_.empty());
    }
    // What the case exports: a stored document of its tool, or the matter.
    json exported(const ChosenPathExport& c) {
        if (c.generate.empty()) return {{"id", matter_}};
        return ok(c.generate, {{"input", {{"matter_id", matter_}, {"title", "Keys note"},
                                          {"draft_html", "<p>The keys are ready.</p>"},
                                          {"actor_profile_id", "profile-master"}}}});
    }
    std::string matter_;
};

TEST_F(NamelessOutputPaths, APathNamingNoFileIsRefusedBeforeAnyFolderIsMade) {
    for (const auto& c : kExports) {
        SCOPED_TRACE(c.command);
        const fs::path out = outside_.path() / c.command / "out";
        const std::string path = (out / "dir").string() + "/";
        EXPECT_EQ(fail(c.command, c.args(exported(c).value("id", ""), path)),
                  "Validation error: Choose a file name to write: " + path);
        EXPECT_FALSE(fs::exists(outside_.path() / c.command)) << "left behind: " << out;
    }
}

TEST_F(NamelessOutputPaths, AFailureAfterTheFoldersAreMadeTakesAwayOnlyThoseItMade) {
    const ChosenPathExport& letter = kExports.front();
    const json stored = exported(letter);
    const fs::path before = outside_.path() / "there before";
    fs::create_directory(before);
    const fs::path made = before / "new";
    // A name longer than any the disk keeps: the folders are made, and the
    // file cannot take its name.
    const std::string too_long = std::string(300, 'k') + ".docx";
    EXPECT_FALSE(call(letter.command, letter.args(stored.value("id", ""), (made / "deeper" / too_long).string())).ok);
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::is_directory(before));
}

TEST_F(NamelessOutputPaths, AMissingFolderIsToldInTheSystemsWordsByTheExportsThatMakeNone) {
    const json cover = {{"template_type", "cover_letter"}, {"name", "Cover"}, {"content", "Dear Sir"}};
    const std::string custom = ok("pra_create_custom_template", {{"input", cover}}).value("id", "");
    auto contract = [&](const std::string& output, const json& file_name) {
        return json{{"request", {{"matterId", matter_}, {"exportType", "searches_pdf"}, {"outputPath", output},
                                 {"fileName", file_name}, {"includeBranding", false}}}};
    };
    struct Case {
        std::string what;
        std::string command;
        // The arguments for a folder `gone` that is not there.
        std::function<json(const std::string& gone)> args;
        std::string file;  // the name of the file it would write in `gone`
    };
    const std::vector<Case> cases = {
        {"a contract export's file", "cfs_export_document",
         [&](const std::string& gone) { return contract(gone + "/Keys.pdf", nullptr); }, "Keys.pdf"},
        {"a contract export into a folder", "cfs_export_document",
         [&](const std::string& gone) { return contract(gone + "/", "Keys.pdf"); }, "Keys.pdf"},
        {"a contract export into a folder named without its slash", "cfs_export_document",
         [&](const std::string& gone) { return contract(gone, "Keys.pdf"); }, "Keys.pdf"},
        {"one custom template", "pra_export_custom_template",
         [&](const std::string& gone) { return json{{"templateId", custom}, {"destinationPath", gone + "/Cover.json"}}; },
         "Cover.json"},
        {"every custom template", "pra_export_all_custom_templates",
         [](const std::string& gone) { return json{{"destinationPath", gone + "/Packs.zip"}}; }, "Packs.zip"},
    };
    const json documents = ok("list_matter_files", {{"matterId", matter_}});
    const std::string tool_data = "SELECT COUNT(*) FROM matter_tool_data WHERE tool_id = 'contract-for-sale'";
    const std::int64_t contracts = count(tool_data);
    auto top = [&](std::size_t i) { return outside_.path() / ("gone-" + std::to_string(i)); };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const fs::path gone = top(i) / "deeper";
        EXPECT_EQ(fail(cases[i].command, cases[i].args(gone.string())),
                  "IO error: " + (gone / cases[i].file).string() + ": No such file or directory (os error 2)");
        EXPECT_FALSE(fs::exists(top(i)));
    }
    // The contract export that was not written is not in the export history
    // nor among the matter's documents, and no contract was stored for it.
    EXPECT_EQ(ok("cfs_list_exports", {{"matterId", matter_}}), json::array());
    EXPECT_EQ(ok("list_matter_files", {{"matterId", matter_}}), documents);
    EXPECT_EQ(count(tool_data), contracts);
    // Once the folder is there, the same call writes its file in it.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const fs::path gone = top(i) / "deeper";
        fs::create_directories(gone);
        EXPECT_EQ(ok(cases[i].command, cases[i].args(gone.string())), (gone / cases[i].file).string());
        EXPECT_TRUE(fs::is_regular_file(gone / cases[i].file));
    }
}

// A writer at a named pipe, so that a reader that opens it reads a few bytes
// and their end rather than waiting for ever; let go at the end by opening
// the pipe to read, which its pending open waits for.
class PipeWriter {
public:
    explicit PipeWriter(fs::path pipe) : pipe_(std::move(pipe)), writer_([this] {
        while (!done_) {
            const int fd = ::open(pipe_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) return;
            if (!done_) (void)!::write(fd, "not a document", 14);
            ::close(fd);
        }
    }) {}
    ~PipeWriter() {
        done_ = true;
        const int fd = ::open(pipe_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (fd >= 0) ::close(fd);
    }

private:
    fs::path pipe_;
    std::atomic<bool> done_{false};
    std::thread writer_;
};

TEST_F(NamelessOutputPaths, AStoredPathHoldingNoRegularFileIsRefusedAndNothingIsWritten) {
    const fs::path at = outside_.path() / "stored";
    fs::create_directories(at / "folder" / "inner");
    ASSERT_EQ(::mkfifo((at / "pipe").c_str(), 0600), 0);
    fs::create_directory_symlink(at / "folder", at / "link to a folder");
    fs::create_symlink(at / "gone.docx", at / "dangling link");
    const PipeWriter writer(at / "pipe");
    struct Case {
        std::string what;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"a folder", (at / "folder").string()},
        {"a folder named with its slash", (at / "folder").string() + "/"},
        {"a link to a folder", (at / "link to a folder").string()},
        {"a device", "/dev/null"},
        {"a pipe", (at / "pipe").string()},
        {"a link to nothing", (at / "dangling link").string()},
        {"nothing", (at / "never made.docx").string()},
    };
    for (const auto& c : kExports) {
        if (c.table.empty()) continue;
        const json stored = exported(c);
        const std::string id = stored.value("id", "");
        auto store = [&](const std::string& path) {
            exec("UPDATE " + c.table + " SET output_docx_path = ?1 WHERE id = ?2", path, id);
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(c.command + ", " + k.what);
            store(k.stored);
            const fs::path out = outside_.path() / "out" / c.command / k.what;
            json args = c.args(id, (out / "Keys note.docx").string());
            EXPECT_EQ(fail(c.command, args), "Validation error: Export file is missing on disk. Regenerate the letter.");
            args["outputPath"] = nullptr;
            EXPECT_EQ(fail(c.command, args), "Validation error: Export file is missing on disk. Regenerate the letter.");
            EXPECT_FALSE(fs::exists(out)) << "written: " << out;
        }
        // A link is the file it leads to: that file is copied.
        SCOPED_TRACE(c.command + ", a link to the stored file");
        const fs::path docx = stored.value("output_docx_path", "");
        const fs::path link = at / (c.command + ".docx");
        fs::create_symlink(docx, link);
        store(link.string());
        const fs::path out = outside_.path() / "out" / c.command / "linked" / "Keys note.docx";
        EXPECT_EQ(ok(c.command, c.args(id, out.string())),
                  json({{"path", out.string()}, {"files", {"Keys note.docx"}}}));
        EXPECT_EQ(tb::files::read_file_whole(out).value(), tb::files::read_file_whole(docx).value());
    }
}

// A matter's package reads each stored document from the path it was
// stored at: a path that holds no regular file is left out as a missing
// file is, and a pipe there never holds the export.
TEST_F(NamelessOutputPaths, ABundleLeavesOutAStoredPathHoldingNoRegularFile) {
    const fs::path at = outside_.path() / "stored";
    fs::create_directories(at / "folder");
    ASSERT_EQ(::mkfifo((at / "pipe").c_str(), 0600), 0);
    const PipeWriter writer(at / "pipe");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a folder", (at / "folder").string()},
        {"a device", "/dev/null"},
        {"a pipe", (at / "pipe").string()},
    };
    for (const auto& c : kExports) {
        if (c.table.empty()) continue;
        const std::string bundle = c.command.substr(0, c.command.find('_')) + "_export_bundle";
        const json stored = exported(c);
        auto store = [&](const std::string& path) {
            exec("UPDATE " + c.table + " SET output_docx_path = ?1, output_pdf_path = NULL WHERE id = ?2", path,
                 stored.value("id", ""));
        };
        for (const auto& [what, path] : cases) {
            SCOPED_TRACE(bundle + ", " + what);
            store(path);
            EXPECT_EQ(ok(bundle, {{"matterId", matter_}}).value("files", json()), json({"manifest.json"}));
        }
        SCOPED_TRACE(bundle + ", the stored file");
        const fs::path docx = stored.value("output_docx_path", "");
        store(docx.string());
        EXPECT_EQ(ok(bundle, {{"matterId", matter_}}).value("files", json()),
                  json({docx.filename().string(), "manifest.json"}));
    }
}

}  // namespace
}  // namespace tbtest
