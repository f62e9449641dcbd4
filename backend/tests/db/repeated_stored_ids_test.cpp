// A tool's stored document whose list holds one id twice (written before the
// saves refused repeats, carried in by a sync, or edited by hand). The pages
// edit these lists by place and send them back as read, so each later save
// must go through with every entry kept, on a real file through each tool's
// own commands.
#include <set>
#include <string>

#include "services/session.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class RepeatedStoredIds : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        matter_id_ = ok("create_matter", {{"input", {{"title", "Byrne / Kelly"}, {"reference", "KB-7"},
                                                    {"client_name", "Aoife Byrne"}, {"profile_id", "profile-master"},
                                                    {"matter_type", "residential_purchase"}}}})
                         .value("id", "");
        ASSERT_FALSE(matter_id_.empty());
    }
    std::string matter_id_;
};

struct List {
    const char* get;    // the workspace's read, taking `matterId` (an intake draft's `draftId`)
    const char* save;   // its save: `detail`, or the contract's `matterId` and `data`
    const char* table;  // the row holding the stored document
    const char* list;   // the list as a JSON pointer into the answer
    const char* entry;  // an entry to start from when the list starts empty; "" takes its first
};

TEST_F(RepeatedStoredIds, ASavedListHoldingOneIdTwiceIsSavedAgainWithEveryEntry) {
    const List lists[] = {
        {"cs_get_detail", "cs_save_detail", "cs_matter_data", "/apportionments", ""},
        {"cs_get_detail", "cs_save_detail", "cs_matter_data", "/mortgages",
         R"({"id":"","lender":"Bank","account_number":null,"redemption_figure":1000.0,"redemption_date":null,)"
         R"("daily_interest_rate":null,"interest_rate_type":"euro_per_day","confirmed":false,"calculation":null})"},
        {"sd_get_detail", "sd_save_detail", "sd_matter_data", "/properties", ""},
        {"cfs_get_matter", "cfs_save_matter", "matter_tool_data", "/data/sellers", ""},
        {"cfs_get_matter", "cfs_save_matter", "matter_tool_data", "/data/property/folios", ""},
        {"wd_get_detail", "wd_save_detail", "wd_matter_meta", "/executors",
         R"({"id":"","full_name":"Aoife Byrne","address":"","relationship":null,"is_primary":true,)"
         R"("is_substitute":false,"is_professional":false})"},
        {"intake_get_draft", "intake_save_draft", "intake_drafts", "/signatures",
         R"({"id":"","label":"Client","party_name":"Aoife Byrne"})"},
    };
    tb::session::sign_in_master(*state_, "profile-master");  // an intake draft is a signed-in profile's
    const std::string draft_id = ok("intake_create_draft", {{"profileId", "profile-master"}, {"templateId", "other"},
                                                           {"mode", "quick"}})["draft_id"];
    // A failed step ends its own row only.
    auto check = [&](const List& l) {
        const json::json_pointer at(l.list);
        const bool contract = std::string(l.save) == "cfs_save_matter";
        const bool draft = std::string(l.get) == "intake_get_draft";
        auto save = [&](const json& d) {
            return call(l.save, contract ? json{{"matterId", matter_id_}, {"data", d["data"]}} : json{{"detail", d}});
        };
        auto read = [&] { return ok(l.get, draft ? json{{"draftId", draft_id}} : json{{"matterId", matter_id_}}); };

        // The list stored with one more entry, then the last entry's id written over with the first's.
        json d = read();
        if (!std::string(l.entry).empty()) d[at] = json::array({json::parse(l.entry)});
        json copy = d[at].at(0);
        copy["id"] = "";
        d[at].push_back(copy);
        const auto stored = save(d);
        ASSERT_TRUE(stored.ok) << stored.error_text();
        const json listed = read()[at];
        ASSERT_GE(listed.size(), 2u);
        const std::string kept = listed.front()["id"], repeated = listed.back()["id"];
        ASSERT_NE(kept, repeated);
        exec(std::string("UPDATE ") + l.table + " SET data_json = replace(data_json, ?1, ?2) WHERE " +
                 (draft ? "id" : "matter_id") + " = ?3",
             repeated, kept, draft ? draft_id : matter_id_);

        // The page changes nothing and saves what it read: stored, every entry kept, each under its own id.
        json opened = read();
        ASSERT_EQ(opened[at].size(), listed.size());
        EXPECT_EQ(opened[at].front()["id"], kept);
        const auto again = save(opened);
        ASSERT_TRUE(again.ok) << again.error_text();
        const json back = read()[at];
        EXPECT_EQ(back, opened[at]);
        std::set<std::string> ids;
        for (const auto& e : back) ids.insert(e["id"].get<std::string>());
        EXPECT_EQ(ids.size(), listed.size());
    };
    for (const List& l : lists) {
        SCOPED_TRACE(std::string(l.get) + " " + l.list);
        check(l);
    }
}

}  // namespace
}  // namespace tbtest
