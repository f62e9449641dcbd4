// A refused export leaves nothing behind: an output path that names no file
// ("…/out/dir/") is refused before any folder of it is made, and an export
// that fails once it has made its folders (its stored file unreadable)
// takes away the folders it made, never one that was there before. The
// exports that write into the folder the caller names, and make none, tell a
// folder that is not there in the system's words and record nothing.
#include <functional>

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
};

json document_file(const std::string& id, const std::string& path) {
    return {{"letterId", id}, {"format", "docx"}, {"outputPath", path}};
}

const std::vector<ChosenPathExport> kExports = {
    {"lng_export_letter_file", document_file, "lng_generate_once_off"},
    {"wd_export_document_file", document_file, "wd_generate_custom_blank"},
    {"lmud_export_document_file", document_file, "lmud_generate_custom_blank"},
    {"fls_export_document_file", document_file, "fls_generate_custom_blank"},
    {"sda_export_declaration_file", document_file, "sda_generate_custom_blank"},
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
    // The stored file turned into a folder: it is found, and fails as it is read.
    const fs::path docx = stored.value("output_docx_path", "");
    ASSERT_TRUE(fs::remove(docx));
    fs::create_directory(docx);
    const fs::path before = outside_.path() / "there before";
    fs::create_directory(before);
    const fs::path made = before / "new";
    EXPECT_FALSE(call(letter.command, letter.args(stored.value("id", ""), (made / "deeper" / "letter.docx").string())).ok);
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

}  // namespace
}  // namespace tbtest
