// A firm's Word template is checked when it arrives: bytes that are no Word
// package are refused by every tool that keeps one, with the archive
// reader's own reason (as a constitution upload gives it), and nothing is
// written: no row, no file in the templates folder.
#include <filesystem>

#include "services/branding_files.hpp"
#include "services/session.hpp"
#include "support/command_fixture.hpp"
#include "support/docx_files.hpp"
#include "support/hostile_zip.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

// The tests look at both places an upload can leave a trace: the command's own answer, and the
// files on disk under the data folder.
class WordUploads : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        // The base set-up runs first, since the sign-in works on the state_ it leaves behind.
        tb::session::sign_in_profile(*state_, "profile-velmor");
    }
    // Counts regular files at any depth. Folders are not counted, so one that a refused upload
    // creates and leaves empty does not show here.
    long files_under_templates() {
        const fs::path root = state_->data_dir() / "templates";
        // A templates folder not made yet counts as no files; the iterator would throw on a
        // missing path.
        if (!fs::exists(root)) return 0;
        long n = 0;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) ++n;
        return n;
    }
};

// The upload commands and the arguments each takes besides the bytes.
struct UploadCommand {
    const char* name;
    // Holds no contentBase64: the test adds it to a copy for each case, so one entry serves both
    // bad and good bytes.
    json args;
};

std::vector<UploadCommand> upload_commands() {
    return {
        {"lng_upload_docx_template", {{"fileName", "a.docx"}, {"title", "T"}, {"category", "general"}}},
        {"tdr_upload_docx_template", {{"fileName", "a.docx"}, {"title", "T"}, {"category", "internal"}}},
        {"sda_upload_docx_template", {{"fileName", "a.docx"}, {"title", "T"}, {"category", ""}}},
        {"lmud_upload_docx_template", {{"fileName", "a.docx"}, {"title", "T"}, {"category", "general"}}},
        {"ft_upload_template",
         {{"fileName", "a.docx"}, {"displayName", "T"}, {"toolScope", nullptr}, {"ownerProfileId", nullptr},
          {"approvedByProfileId", nullptr}, {"effectiveDate", nullptr}}},
    };
}

// Each command takes its own starting count, because the good upload of the command before it
// stays on disk. If the first starts at 0 it ends at 1, and the second must then still show 1
// after its refusals and 2 after its good file.
TEST_F(WordUploads, WhatIsNoWordPackageIsRefusedAtUploadAndLeavesNothing) {
    struct Bad {
        const char* what;
        std::string bytes;
        std::string error;
    };
    // The two cases fail at different depths: the first does not open as an archive at all, the
    // second opens but lacks the document part.
    const std::vector<Bad> bad = {
        {"plain text", "hello, not a Word file", "Validation error: Not a Word document: the file does not open as a Word (.docx) file"},
        {"a ZIP without a document", hostile_zip({{"readme.txt", 0, ' ', "hi"}}),
         "Validation error: Not a Word document: the file has no word/document.xml"},
    };
    for (const auto& cmd : upload_commands()) {
        const long before = files_under_templates();
        for (const auto& b : bad) {
            json args = cmd.args;
            args["contentBase64"] = tb::branding::base64_encode(b.bytes);
            EXPECT_EQ(fail(cmd.name, args), b.error) << cmd.name << ": " << b.what;
        }
        // Counted once after both refusals, so a file left by either fails here.
        EXPECT_EQ(files_under_templates(), before) << cmd.name;
        // A real Word file still goes in.
        json args = cmd.args;
        args["contentBase64"] = tb::branding::base64_encode(docx_of({"Dear {{client_name}}"}));
        json up = ok(cmd.name, args);
        EXPECT_EQ(up["template"]["source_type"], "uploaded_docx") << cmd.name;
        EXPECT_EQ(files_under_templates(), before + 1) << cmd.name;
    }
}

TEST_F(WordUploads, AReplacementThatIsNoWordPackageLeavesTheTemplateAsItWas) {
    json list = ok("lng_list_templates", {{"profileId", nullptr}});
    // Stops the test here, since indexing an empty list would yield a null entry and send a null
    // templateId.
    ASSERT_FALSE(list.empty());
    const json first = list[0];
    EXPECT_EQ(fail("lng_replace_template_docx", {{"templateId", first["id"]},
                                                 {"fileName", "a.docx"},
                                                 {"contentBase64", tb::branding::base64_encode("not a zip")}}),
              "Validation error: Not a Word document: the file does not open as a Word (.docx) file");
    // Read afresh and taken by position, so the comparison relies on the list keeping its order.
    json again = ok("lng_list_templates", {{"profileId", nullptr}})[0];
    EXPECT_EQ(again["source_type"], first["source_type"]);
    EXPECT_EQ(again["version_number"], first["version_number"]);
}

// The bytes are a real Word file, so the upload passes the check on its contents and fails only
// when its row is inserted.
TEST_F(WordUploads, AnUploadWhoseRowCannotBeStoredLeavesNoFile) {
    break_inserts("tdr_templates");
    const std::string err = fail("tdr_upload_docx_template",
                                 {{"fileName", "a.docx"}, {"title", "T"}, {"category", "internal"},
                                  {"contentBase64", tb::branding::base64_encode(docx_of({"x"}))}});
    // Shows that the broken insert caused the failure, not a refusal of the arguments.
    EXPECT_NE(err.find("refused by test"), std::string::npos) << err;
    EXPECT_EQ(files_under_templates(), 0);
}

}  // namespace
}  // namespace tbtest
