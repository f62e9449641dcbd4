// A tool's per-matter document row that carries a `deleted_at` mark (a peer's
// deletion carried in by a sync, or a hand edit; no command sets it), opened
// and saved through each tool's own commands on a real file.
#include <string>

#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class SetAsideDocuments : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        matter_id_ = ok("create_matter", {{"input", {{"title", "Byrne / Kelly"}, {"reference", "KB-7"},
                                                    {"profile_id", "profile-master"}}}})
                         .value("id", "");
        ASSERT_FALSE(matter_id_.empty());
    }
    std::string matter_id_;
};

struct Tool {
    const char* prefix;  // the tool's commands, <prefix>_get_detail and <prefix>_save_detail
    const char* table;
    const char* field;  // a text member the test writes, as a JSON pointer
    bool set_aside_read;  // the tool reads its row whatever the mark
};

// Where the loads skip a set-aside row, a save must not go into that row
// unseen (the user would be answered a blank document for the one just
// saved): it brings the row back. The stamp duty document is read whatever
// the mark, as every other tool reading it always did, and its save leaves
// the mark alone.
TEST_F(SetAsideDocuments, ASaveIsReadBackInEveryToolThatSharesTheDocumentWrite) {
    const Tool tools[] = {
        {"sd", "sd_matter_data", "/meta/notes", true},
        {"rot", "rot_matter_data", "/meta/notes", false},
        {"ur", "ur_matter_meta", "/meta/notes", false},
        {"sdd", "sdd_matter_data", "/meta/notes", false},
        {"it", "it_matter_data", "/meta/notes", false},
        {"bundle", "cb_matter_data", "/meta/court_name", false},
        {"dd", "dd_matter_meta", "/meta/notes", false},
        {"cs", "cs_matter_data", "/parties/vendor_solicitor", false},
    };
    const std::string gone = "2026-02-01T00:00:00Z";
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.prefix);
        const std::string get = std::string(t.prefix) + "_get_detail";
        const std::string put = std::string(t.prefix) + "_save_detail";
        const json::json_pointer at(t.field);
        json d = ok(get, {{"matterId", matter_id_}});
        d[at] = "First note";
        ok(put, {{"detail", d}});
        exec(std::string("UPDATE ") + t.table + " SET deleted_at = ?1 WHERE matter_id = ?2", gone, matter_id_);

        json opened = ok(get, {{"matterId", matter_id_}});
        EXPECT_EQ(opened[at] == "First note", t.set_aside_read);

        opened[at] = "Second note";
        EXPECT_EQ(ok(put, {{"detail", opened}})[at], "Second note");
        EXPECT_EQ(ok(get, {{"matterId", matter_id_}})[at], "Second note");
        EXPECT_EQ(text(std::string("SELECT COALESCE(deleted_at, 'live') FROM ") + t.table + " WHERE matter_id = ?1",
                       matter_id_),
                  t.set_aside_read ? gone : "live");
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + t.table), 1);
    }
}

}  // namespace
}  // namespace tbtest
