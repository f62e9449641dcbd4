// Who a document filed into a matter is put down to: the profile signed in,
// whichever profile the request names, for every command that files one.
#include <functional>
#include <optional>

#include "files/files_fixture.hpp"
#include "services/session.hpp"

namespace tbtest {
namespace {

// Runs each command under each sign-in case on one installation, comparing the tables and the
// folder of matter m1 after a call with counts taken just before it. A refusal must leave all
// three as they were. A filing must add one document row, with the expected uploader on both that
// row and its activity line. Documents pile up from one pair to the next, so the checks are
// relative and the newest row is the one read.
class FiledBy : public FilesFixture {};

TEST_F(FiledBy, TheUploaderIsTheProfileSignedInAndAnotherNamedIsRefused) {
    using Named = std::optional<std::string>;
    struct Command {
        const char* name;
        const char* activity;  // the matter's activity line for the filing
        // Called once per pair, so a builder may also put files on disk before it shapes the
        // request.
        std::function<json(const fs::path& source, const Named& profile)> args;
    };
    // With no profile the key is left out altogether, not sent as null. `args` is taken by value,
    // so the caller's object is not changed.
    const auto named = [](json args, const char* key, const Named& profile) {
        if (profile) args[key] = *profile;
        return args;
    };
    const Command commands[] = {
        {"upload_matter_file", "document_uploaded",
         [&](const fs::path& source, const Named& profile) {
             return json{{"input", named({{"matter_id", "m1"}, {"source_path", source.string()}}, "profile_id", profile)}};
         }},
        {"bundle_import_files", "document_uploaded",
         [&](const fs::path& source, const Named& profile) {
             return named({{"matterId", "m1"}, {"sectionKey", "pleadings"}, {"paths", {source.string()}},
                           {"archiveToDocumentRoom", true}},
                          "profileId", profile);
         }},
        {"ur_attach_file", "document_uploaded",
         [&](const fs::path& source, const Named& profile) {
             return named({{"matterId", "m1"}, {"sourcePath", source.string()}, {"archiveToDocumentRoom", true}},
                          "profileId", profile);
         }},
        {"archive_matter_export_file", "export_archived",
         [&](const fs::path& source, const Named& profile) {
             // Only a file in an export folder is filed: the data folder's own.
             const fs::path exported = data / "exports" / source.filename();
             fs::create_directories(exported.parent_path());
             // Without an overwrite option copy_file throws when the target exists; the numbered
             // source names keep each target new.
             fs::copy_file(source, exported);
             return json{{"input", named({{"matter_id", "m1"}, {"source_path", exported.string()},
                                          {"file_name", source.filename().string()}, {"category", "report"},
                                          {"source_tool", "stamp-duty"}},
                                         "profile_id", profile)}};
         }},
    };
    struct Case {
        const char* what;
        Named signed_in;
        Named named;
        // nullopt on a filed case expects no uploader in either row; on a refused case it is not
        // compared.
        Named stored;         // the uploader on the document and its activity line
        const char* refusal;  // nullptr: filed
    };
    // One wording for both refusals: a profile that does not exist is answered just as an existing
    // one is.
    const char* const other = "Validation error: Signed in as a different profile.";
    const Case cases[] = {
        {"another profile named", "profile-velmor", "profile-master", std::nullopt, other},
        {"a profile that does not exist", "profile-velmor", "profile-nobody", std::nullopt, other},
        {"nothing named", "profile-velmor", std::nullopt, "profile-velmor", nullptr},
        {"itself named", "profile-velmor", "profile-velmor", "profile-velmor", nullptr},
        {"the master named by the master", "profile-master", "profile-master", "profile-master", nullptr},
        // The command line before anyone signs in: a name that cannot be
        // checked is not put down as the uploader.
        {"nobody signed in", std::nullopt, "profile-master", std::nullopt, nullptr},
    };
    // Runs on across both loops: 4 commands by 6 cases give "Affidavit 1.pdf" to "Affidavit
    // 24.pdf", so no source name comes twice.
    int n = 0;
    for (const Command& command : commands)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command.name) + ": " + c.what);
            // The session outlasts a pair, so each one sets its own: without the sign-out, "nobody
            // signed in" would still run as the master of the case before.
            if (c.signed_in) tb::session::sign_in_profile(*state_, *c.signed_in);
            else tb::session::sign_out(*state_);
            const fs::path source = write_src("Affidavit " + std::to_string(++n) + ".pdf", "%PDF-1.4 affidavit");
            const std::int64_t documents = count("SELECT COUNT(*) FROM matter_files");
            const std::int64_t activity = count("SELECT COUNT(*) FROM matter_activity");
            const std::size_t copies = files_in(files_dir("m1"));
            const json args = command.args(source, c.named);
            if (c.refusal) {
                EXPECT_EQ(fail(command.name, args), c.refusal);
                EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), documents);
                EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity"), activity);
                EXPECT_EQ(files_in(files_dir("m1")), copies);
                continue;
            }
            ok(command.name, args);
            // Fatal, unlike the checks around it: with no new row, the queries below would read
            // the row of an earlier pair.
            ASSERT_EQ(count("SELECT COUNT(*) FROM matter_files"), documents + 1);
            EXPECT_EQ(text("SELECT profile_id FROM matter_files WHERE matter_id = ?1 ORDER BY rowid DESC LIMIT 1",
                           std::string("m1")),
                      c.stored);
            // Filtered by type because the commands do not all log the same one: "export_archived"
            // for the archive command, "document_uploaded" for the others.
            EXPECT_EQ(text("SELECT profile_id FROM matter_activity WHERE activity_type = ?1 ORDER BY rowid DESC LIMIT 1",
                           std::string(command.activity)),
                      c.stored);
        }
}

}  // namespace
}  // namespace tbtest
