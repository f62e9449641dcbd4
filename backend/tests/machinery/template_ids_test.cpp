// The ids and names a caller sends to the template library every template
// tool keeps: a new template is known by the library's own UUID whatever id
// came with it, so no caller's id ("../../x", "/abs", "", a megabyte,
// control characters) ever names a Word file; a file name sent with an upload
// is not used either; and texts over the limits are refused. Every file the
// seven tools write stays inside their templates folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "base/file_names.hpp"
#include "services/branding_files.hpp"
#include "services/session.hpp"
#include "support/command_fixture.hpp"
#include "support/docx_files.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class TemplateIds : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        tb::session::sign_in_master(*state_, "profile-master");
    }
    // Every regular file under the test's folder but the templates folder
    // and the database's own.
    std::set<std::string> files_outside_templates() {
        std::set<std::string> out;
        const fs::path templates = state_->data_dir() / "templates";
        for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
            if (e.is_regular_file() && !tb::files::path_is_inside(templates, e.path()) &&
                e.path().filename().string().rfind("tollbrae.db", 0) != 0)
                out.insert(e.path().string());
        return out;
    }
};

struct Tool {
    std::string prefix;
    std::string category;  // an upload's
};

const std::vector<Tool> kTools = {{"aft", "investigation"}, {"tdr", "internal"}, {"lmud", "general"},
                                  {"sda", ""},              {"lng", "general"},  {"wd", "simple_will"},
                                  {"fls", "codicil"}};

TEST_F(TemplateIds, NoCallersIdOrNameBecomesAFileAndTextsAreBounded) {
    const std::vector<Tool>& tools = kTools;
    const std::string docx = tb::branding::base64_encode(docx_of({"Dear {{client_name}}"}));
    const std::string megabyte(1 << 20, 'a');
    const std::set<std::string> outside_before = files_outside_templates();
    for (const auto& t : tools) {
        SCOPED_TRACE(t.prefix);
        const std::string p = t.prefix + "_";
        const fs::path folder_of_tool = [&] {
            // Whatever folder the library keeps: that of an uploaded file.
            json up = ok(p + "upload_docx_template", {{"fileName", "../../../evil.docx"},
                                                      {"contentBase64", docx},
                                                      {"title", "Uploaded"},
                                                      {"category", t.category}});
            const fs::path file = up["template"]["file_path"].get<std::string>();
            EXPECT_NE(file.filename(), "evil.docx");
            return file.parent_path();
        }();
        ASSERT_TRUE(tb::files::path_is_inside(state_->data_dir() / "templates", folder_of_tool));
        json base = ok(p + "list_templates", {{"profileId", nullptr}})[0];
        base["is_system"] = false;

        std::set<std::string> ids;
        for (const std::string& sent : {std::string("../../x"), std::string("/abs"), std::string(""), std::string(""),
                                        megabyte, std::string("t\x01\x7f")}) {
            json in = base;
            in["id"] = sent;
            in["template_key"] = "custom_" + std::to_string(ids.size());
            in["title"] = "Firm letter " + std::to_string(ids.size());
            const json saved = ok(p + "upsert_template", {{"template", in}});
            const std::string id = saved.value("id", "");
            EXPECT_EQ(id.size(), 36u) << id.substr(0, 40);  // the library's own UUID
            EXPECT_TRUE(ids.insert(id).second);
            // Its Word file is named by the library, inside its folder.
            const json replaced = ok(p + "replace_template_docx",
                                     {{"templateId", id}, {"fileName", "../../x.docx"}, {"contentBase64", docx}});
            const fs::path file = replaced["template"]["file_path"].get<std::string>();
            EXPECT_EQ(file.parent_path(), folder_of_tool);
            EXPECT_EQ(file.filename(), id + ".docx");
        }
        // A template stored under an odd id by an older build: its file is
        // still named by the library.
        exec("CREATE TEMP TABLE older AS SELECT * FROM " + p + "templates WHERE id = '" + *ids.begin() + "'");
        exec("UPDATE older SET id = '../../../old', template_key = 'older_key', file_path = NULL");
        exec("INSERT INTO " + p + "templates SELECT * FROM older");
        exec("DROP TABLE older");
        const json old = ok(p + "replace_template_docx",
                            {{"templateId", "../../../old"}, {"fileName", "x.docx"}, {"contentBase64", docx}});
        const fs::path old_file = old["template"]["file_path"].get<std::string>();
        EXPECT_EQ(old_file.parent_path(), folder_of_tool);
        EXPECT_EQ(old_file.filename().string().size(), 36u + 5u);

        // An id the library does not have writes nothing.
        for (const std::string& sent : {std::string("../../y"), std::string("/abs")})
            EXPECT_EQ(fail(p + "replace_template_docx", {{"templateId", sent}, {"fileName", "y.docx"}, {"contentBase64", docx}}),
                      "Not found: Template not found");

        // Texts over the limits, and labels, are refused; nothing is stored.
        const std::int64_t rows = count("SELECT COUNT(*) FROM " + p + "templates");
        struct Refused {
            std::string key, value, error;
        };
        for (const auto& r : std::vector<Refused>{
                 {"title", megabyte, "Validation error: Title must be at most 1,000 characters"},
                 {"title", "Firm\x01letter", "Validation error: Title must not contain control characters"},
                 {"template_key", megabyte, "Validation error: Template key must be at most 1,000 characters"},
                 {"template_key", "key\nwith a break", "Validation error: Template key must not contain control characters"},
             }) {
            json in = base;
            in["id"] = "";
            in[r.key] = r.value;
            EXPECT_EQ(fail(p + "upsert_template", {{"template", in}}), r.error) << r.key;
        }
        EXPECT_EQ(fail(p + "upload_docx_template",
                       {{"fileName", "a.docx"}, {"contentBase64", docx}, {"title", megabyte}, {"category", t.category}}),
                  "Validation error: Title must be at most 1,000 characters");
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + p + "templates"), rows);
        const std::int64_t versions = count("SELECT COUNT(*) FROM " + p + "template_versions");
        EXPECT_EQ(fail(p + "save_template_version", {{"templateId", base["id"]}, {"label", megabyte}}),
                  "Validation error: Label must be at most 1,000 characters");
        EXPECT_EQ(fail(p + "save_template_version", {{"templateId", base["id"]}, {"label", "v\x01"}}),
                  "Validation error: Label must not contain control characters");
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + p + "template_versions"), versions);
    }
    EXPECT_EQ(files_outside_templates(), outside_before);
    EXPECT_FALSE(fs::exists("/abs.docx"));
    EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "old.docx"));
    EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "evil.docx"));
}

// A row under an id that makes no file name (over 64 characters, control
// characters; arrived by sync or a hand edit) keeps the Word file its row
// names only when the library named that file for it. A row naming another
// template's file, or a file the library never wrote, is refused in words and
// nothing is written; a file of the library's own naming is replaced in place.
TEST_F(TemplateIds, AnOddIdsReplacementNeverWritesAFileNotItsOwn) {
    const std::string docx = tb::branding::base64_encode(docx_of({"Replaced {{residue}}"}));
    const std::string refused =
        "Validation error: This template's record names a Word file that is not its own (another template's, or one "
        "the library did not write); the file was not replaced";
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        const std::string p = t.prefix + "_";
        const json up = ok(p + "upload_docx_template", {{"fileName", "a.docx"},
                                                        {"contentBase64", tb::branding::base64_encode(docx_of({"Own"}))},
                                                        {"title", "Uploaded"},
                                                        {"category", t.category}})["template"];
        const fs::path others = up["file_path"].get<std::string>();
        const fs::path folder = others.parent_path();
        const fs::path stray = folder / "firm-letter.docx";
        std::ofstream(stray, std::ios::binary) << docx_of({"Stray"});
        // A file of the library's naming that no row names yet.
        const fs::path library_named = folder / "0b6f2a4e-9c1d-4e8a-8f3b-2d7c5e1a9b40.docx";
        std::ofstream(library_named, std::ios::binary) << docx_of({"Earlier"});
        struct Case {
            std::string id;
            fs::path named;
            bool replaced;
        };
        const std::string long_id(70, 'L');
        for (const auto& c : std::vector<Case>{{long_id, others, false},
                                               {"odd\x01id", stray, false},
                                               {long_id + "2", folder / "." / others.filename(), false},
                                               {"odd\x02id", library_named, true}}) {
            SCOPED_TRACE(c.named.filename().string());
            exec("CREATE TEMP TABLE odd AS SELECT * FROM " + p + "templates WHERE id = ?1", up["id"].get<std::string>());
            exec("UPDATE odd SET id = ?1, template_key = 'odd_' || hex(?1), file_path = ?2", c.id, c.named.string());
            exec("INSERT INTO " + p + "templates SELECT * FROM odd");
            exec("DROP TABLE odd");
            const std::string before = read_bytes(c.named);
            const json args = {{"templateId", c.id}, {"fileName", "x.docx"}, {"contentBase64", docx}};
            if (c.replaced) {
                EXPECT_EQ(ok(p + "replace_template_docx", args)["template"]["file_path"], c.named.string());
                EXPECT_EQ(docx_text(read_bytes(c.named)), "Replaced {{residue}}");
            } else {
                EXPECT_EQ(fail(p + "replace_template_docx", args), refused);
                EXPECT_EQ(read_bytes(c.named), before);
            }
        }
        EXPECT_EQ(docx_text(read_bytes(others)), "Own");
        EXPECT_EQ(docx_text(read_bytes(stray)), "Stray");
    }
}

// An id naming a template in the bin is refused before anything is written,
// in the words a read of it answers: the binned row, its time and its sync
// mark stay as they were, and no new row is made in its place.
TEST_F(TemplateIds, AnUpsertOfATemplateInTheBinIsRefusedAndWritesNothing) {
    for (const char* prefix : {"tdr", "aft", "lng"}) {
        SCOPED_TRACE(prefix);
        const std::string p = std::string(prefix) + "_";
        json in = ok(p + "list_templates", {{"profileId", nullptr}})[0];
        in["id"] = "";
        in["is_system"] = false;
        in["template_key"] = "binned_letter";
        in["title"] = "Binned letter";
        const std::string id = ok(p + "upsert_template", {{"template", in}})["id"];
        exec("UPDATE " + p + "templates SET deleted_at = '2026-01-05T09:00:00Z', sync_version = 4, "
             "updated_at = '2026-01-05T09:00:00Z' WHERE id = ?1",
             id);
        const std::string row_sql = "SELECT title || '|' || body_template || '|' || sort_order || '|' || is_active || "
                                    "'|' || version_number || '|' || updated_at || '|' || sync_version || '|' || "
                                    "deleted_at FROM " + p + "templates WHERE id = '" + id + "'";
        const std::string before = text(row_sql);
        // Any write to the binned row, even one rolled back later, shows.
        exec("CREATE TEMP TRIGGER binned_row_written BEFORE UPDATE ON " + p +
             "templates WHEN OLD.deleted_at IS NOT NULL BEGIN SELECT RAISE(ABORT, 'binned row written'); END");
        const std::int64_t rows = count("SELECT COUNT(*) FROM " + p + "templates");

        in["id"] = id;
        in["title"] = "Edited after binning";
        in["body_template"] = "Changed text";
        in["sort_order"] = 77;
        EXPECT_EQ(fail(p + "upsert_template", {{"template", in}}), "Not found: Template not found");
        EXPECT_EQ(text(row_sql), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + p + "templates"), rows);
        exec("DROP TRIGGER binned_row_written");
    }
}

// Whether a file the library writes ahead (a working name of its own) lies
// in `folder`.
bool written_ahead_in(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(".tb-ahead-", 0) == 0) return true;
    return false;
}

// A firm's Word file sent to a tool (new, or in place of a template's) is
// written and flushed before the tool takes the writer: with the writer
// held elsewhere, the file is already on disk under its working name, and
// once the writer is free it takes the template's name; nothing is left
// under a working name.
TEST_F(TemplateIds, AnUploadedWordFileIsWrittenBeforeTheWriterIsTaken) {
    const std::string bytes = docx_of({"Dear {{client_name}}"});
    const std::string docx = tb::branding::base64_encode(bytes);
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.prefix);
        const std::string p = t.prefix + "_";
        const json first = ok(p + "upload_docx_template",
                              {{"fileName", "a.docx"}, {"contentBase64", docx}, {"title", "First"}, {"category", t.category}});
        const fs::path folder = fs::path(first["template"]["file_path"].get<std::string>()).parent_path();
        const std::string id = first["template"]["id"];
        struct Step {
            const char* command;
            json args;
        };
        for (const Step& step :
             {Step{"upload_docx_template", {{"fileName", "b.docx"}, {"contentBase64", docx}, {"title", "Second"},
                                            {"category", t.category}}},
              Step{"replace_template_docx", {{"templateId", id}, {"fileName", "c.docx"}, {"contentBase64", docx}}}}) {
            SCOPED_TRACE(step.command);
            std::future<tb::Answer> sent;
            {
                auto writer = state_->lock_db();
                ASSERT_TRUE(writer.ok());
                sent = std::async(std::launch::async, [&] { return call(p + step.command, step.args); });
                // Waits (a state, up to two minutes) for the file written ahead.
                bool ahead = false;
                for (int i = 0; i < 12000 && !ahead; ++i) {
                    ahead = written_ahead_in(folder);
                    if (!ahead) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                EXPECT_TRUE(ahead) << "no file was written while the writer was held";
            }
            const tb::Answer answer = sent.get();
            ASSERT_TRUE(answer.ok) << answer.error_text();
            const fs::path stored = json::parse(answer.json)["template"]["file_path"].get<std::string>();
            std::ifstream in(stored, std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bytes);
            EXPECT_FALSE(written_ahead_in(folder));
        }
    }
}

}  // namespace
}  // namespace tbtest
