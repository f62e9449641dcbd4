// A template withdrawn while a document is being made from it: the work is
// held once the document is made, the template is put in the bin meanwhile,
// and the document is refused in the words its tool answers
// for a template that is not there before any work starts. Nothing is
// stored or filed, and the files made for it go with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "services/session.hpp"
#include "support/command_fixture.hpp"
#include "services/long_work/batch_outside_writer.hpp"
#include "services/long_work/prepared_document.hpp"
#include "support/held_point.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class WithdrawnTemplate : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        tb::session::sign_in_master(*state_, "profile-master");
    }
    // Every regular file under the test's folder but the database's own.
    std::set<std::string> files_now() {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
            if (e.is_regular_file() && e.path().filename().string().rfind("tollbrae.db", 0) != 0)
                out.insert(e.path().string());
        return out;
    }
};

TEST_F(WithdrawnTemplate, ADocumentWhoseTemplateWentWhileItWasMadeIsRefusedAsAMissingTemplate) {
    struct Case {
        std::string command, prefix, generated;  // the tool's table of generated documents
        bool batch = false;
    };
    const std::vector<Case> cases = {
        {"wd_generate_document", "wd", "wd_generated_documents"},
        {"fls_generate_document", "fls", "fls_generated_documents"},
        {"lng_generate_letter", "lng", "lng_generated_letters"},
        {"lng_batch_generate", "lng", "lng_generated_letters", true},
        {"sda_generate_declaration", "sda", "sda_generated_declarations"},
        {"lmud_generate_document", "lmud", "lmud_generated_documents"},
        {"tdr_generate_document", "tdr", "tdr_generated_documents"},
        {"aft_generate_document", "aft", "aft_generated_documents"},
        {"aft_batch_generate", "aft", "aft_generated_documents", true},
    };
    const std::string missing = "Not found: Template not found";
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string matter = ok("create_matter", {{"input",
                                                         {{"title", "Withdrawn " + std::to_string(++made)},
                                                          {"profile_id", "profile-master"},
                                                          {"matter_type", "other"}}}})["id"];
        // A will or a codicil would first ask for its people: any other of
        // the library's templates is made from the matter alone.
        const std::string id = text("SELECT id FROM " + c.prefix + "_templates WHERE deleted_at IS NULL AND "
                                    "template_key <> 'custom_blank' AND category NOT IN ('simple_will', "
                                    "'mirror_will_a', 'mirror_will_b', 'codicil') ORDER BY sort_order, id LIMIT 1");
        ASSERT_FALSE(id.empty());
        json input{{"matter_id", matter}, {"actor_profile_id", "profile-master"}};
        if (c.batch) {
            input["template_ids"] = json::array({id});
        } else {
            input["template_id"] = id;
            input["draft_html"] = nullptr;
        }
        const json args = {{"input", input}};
        const std::set<std::string> before = files_now();
        {
            HeldPoint held(c.batch ? tb::long_work::kBatchMadeHold : tb::long_work::kDocumentMadeHold);
            auto pending = std::async(std::launch::async, [&] { return call(c.command, args); });
            ASSERT_TRUE(held.wait_reached());
            exec("UPDATE " + c.prefix + "_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = ?1", id);
            held.release();
            EXPECT_EQ(pending.get().error_text(), missing);
            EXPECT_EQ(held.log(), "reached\nreleased\n");
        }
        // The same words as for a template already gone when it is asked for.
        EXPECT_EQ(fail(c.command, args), missing);
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.generated + " WHERE matter_id = '" + matter + "'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter + "'"), 0);
        EXPECT_EQ(files_now(), before);
    }
}

}  // namespace
}  // namespace tbtest
