// A letter is merged, converted and written with the database writer free,
// then stored in one short transaction. The office suite is a stand-in that
// holds its conversion until the test lets it go, so what happens meanwhile
// is seen in order, never by the clock: a save sent while it holds is
// answered, and a letter whose matter changed or went meanwhile stores
// nothing of what it made from the old matter and leaves no file behind.
#include <algorithm>
#include <functional>
#include <future>
#include <vector>

#include "letters_fixture.hpp"
#include "support/held_office.hpp"

namespace tbtest {
namespace {

class LngOutsideWriter : public LettersFixture {
protected:
    // `meanwhile` is sent once the suite holds the letter's conversion; then
    // the suite is let go and the letter's answer is awaited.
    struct Run {
        tb::Answer letter, meanwhile;
        std::string log;
    };
    Run while_converting(const std::function<tb::Answer()>& meanwhile, const std::string& matter = "m1") {
        HeldOffice office(dir_.path() / matter);
        const std::string id = template_id("client_progress_update");
        auto pending = std::async(std::launch::async, [this, id, matter] {
            return call("lng_generate_letter",
                        {{"input", {{"matter_id", matter}, {"template_id", id}, {"draft_html", nullptr},
                                    {"actor_profile_id", nullptr}}}});
        });
        const bool started = office.wait_started();
        EXPECT_TRUE(started) << "the office suite was never started";
        tb::Answer during = started ? meanwhile() : tb::Answer::failure("not sent");
        office.release();
        tb::Answer letter = pending.get();
        return {std::move(letter), std::move(during), office.log()};
    }
    // The names in a folder, sorted; none when it is missing.
    static std::vector<std::string> names_in(const fs::path& folder) {
        std::vector<std::string> out;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            out.push_back(it->path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> matter_copies(const std::string& matter = "m1") const {
        return names_in(data / "matters" / matter / "files");
    }
    fs::path letters_folder(const std::string& matter) const {
        return exports / ("letters-notices_Smith___Sons___Sale_" + matter);
    }
    static bool held_pdf(const std::string& bytes) { return bytes.rfind("%PDF-1.4 held ", 0) == 0; }
};

TEST_F(LngOutsideWriter, ASaveIsAnsweredWhileTheLetterIsConvertedAndTheLetterIsStoredAsBefore) {
    const Run run = while_converting([&] {
        return call("create_matter",
                    {{"input", {{"title", "Saves land here"}, {"profile_id", "profile-master"}, {"matter_type", "other"}}}});
    });
    ASSERT_TRUE(run.meanwhile.ok) << run.meanwhile.error_text();
    ASSERT_TRUE(run.letter.ok) << run.letter.error_text();
    EXPECT_EQ(run.log, "run\nreleased\n");

    const json g = json::parse(run.letter.json);
    const std::string stem = "Letter_Client_progress_update_" + today_yyyymmdd();
    EXPECT_EQ(g["output_docx_path"], (matter_folder() / (stem + ".docx")).string());
    EXPECT_EQ(g["output_pdf_path"], (matter_folder() / (stem + ".pdf")).string());
    EXPECT_TRUE(held_pdf(read_bytes(g["output_pdf_path"].get<std::string>())));
    EXPECT_NE(docx_text(read_bytes(g["output_docx_path"].get<std::string>())).find("Dear Ann Smith,"),
              std::string::npos);
    EXPECT_EQ(names_in(matter_folder()), (std::vector<std::string>{stem + ".docx", stem + ".pdf"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_generated_letters WHERE matter_id = 'm1'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_audit_log WHERE action = 'generate'"), 1);
    // Filed among the matter's documents from the copies made ahead: the
    // stored copies carry the documents' names, and no working copy is left.
    EXPECT_EQ(text("SELECT group_concat(file_name, ',') FROM (SELECT file_name FROM matter_files WHERE matter_id = "
                   "'m1' AND deleted_at IS NULL ORDER BY file_name)"),
              stem + ".docx," + stem + ".pdf");
    EXPECT_EQ(matter_copies().size(), 2u);
    for (const auto& name : matter_copies()) EXPECT_EQ(name.find(".tb-copy-"), std::string::npos) << name;
    EXPECT_TRUE(held_pdf(read_bytes(text("SELECT file_path FROM matter_files WHERE file_name = '" + stem + ".pdf'"))));
}

// What the matter became decides what is stored: a letter made from the
// matter as it was is made again from the matter as it is; a letter of a
// matter that went stores nothing. Either way no file of the first making
// is left, in the letters folder or among the matter's documents.
TEST_F(LngOutsideWriter, ALetterOfAMatterThatChangedOrWentWhileItWasMadeStoresNothingOfIt) {
    struct Case {
        const char* matter;
        json command;  // [name, args]
        bool stored;
        std::string log;
    };
    const std::vector<Case> cases = {
        {"m1", {"update_matter", {{"input", {{"id", "m1"}, {"client_name", "Ann Walsh"}}}}}, true,
         "run\nreleased\nrun\nreleased\n"},
        {"m2", {"delete_matter", {{"id", "m2"}}}, false, "run\nreleased\n"},
    };
    exec("INSERT INTO matters (id, title, reference, client_name, primary_tool_id, matter_type, stage, "
         "case_profile_json, created_at, updated_at) SELECT 'm2', title, 'KP-2', client_name, primary_tool_id, "
         "matter_type, stage, case_profile_json, created_at, updated_at FROM matters WHERE id = 'm1'");
    const std::string stem = "Letter_Client_progress_update_" + today_yyyymmdd();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.matter);
        const Run run = while_converting([&] { return call(c.command[0].get<std::string>(), c.command[1]); }, c.matter);
        ASSERT_TRUE(run.meanwhile.ok) << run.meanwhile.error_text();
        EXPECT_EQ(run.log, c.log);
        if (c.stored) {
            ASSERT_TRUE(run.letter.ok) << run.letter.error_text();
            const json g = json::parse(run.letter.json);
            EXPECT_NE(docx_text(read_bytes(g["output_docx_path"].get<std::string>())).find("Dear Ann Walsh,"),
                      std::string::npos);
            // The second making took the name the first one gave up.
            EXPECT_EQ(g["output_docx_path"], (letters_folder(c.matter) / (stem + ".docx")).string());
            EXPECT_EQ(names_in(letters_folder(c.matter)), (std::vector<std::string>{stem + ".docx", stem + ".pdf"}));
            EXPECT_EQ(matter_copies(c.matter).size(), 2u);
        } else {
            ASSERT_FALSE(run.letter.ok);
            EXPECT_EQ(run.letter.error_text(), std::string("Not found: Matter not found: ") + c.matter);
            EXPECT_EQ(names_in(letters_folder(c.matter)), std::vector<std::string>{});
            EXPECT_EQ(matter_copies(c.matter), std::vector<std::string>{});
        }
        const std::string of = std::string(" WHERE matter_id = '") + c.matter + "'";
        EXPECT_EQ(count("SELECT COUNT(*) FROM lng_generated_letters" + of), c.stored ? 1 : 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM lng_audit_log" + of + " AND action = 'generate'"), c.stored ? 1 : 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files" + of), c.stored ? 2 : 0);
    }
}

}  // namespace
}  // namespace tbtest
