// The firm compliance register through the dispatcher: seeding on first
// list, register order, the upsert's rules and soft deletion.
#include "profiles_fixture.hpp"
#include "support/null_member.hpp"

namespace {

using nlohmann::json;
using tbtest::ProfilesFixture;

// Works the register through its commands and counts rows by SQL, because a listing leaves out
// deleted items while the table keeps them. Listing is not a pure read: it fills a register that
// has no live item, so when a test first lists decides what it finds.
class FirmCompliance : public ProfilesFixture {
protected:
    // For input that must be accepted; refusals go through fail() with the full command instead.
    json upsert(const json& input) { return ok("firm_compliance_upsert", {{"input", input}}); }
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (const auto& i : ok("firm_compliance_list")) out.push_back(i["title"]);
        return out;
    }
};

// In the order the register must return them: all are open and undated, so only the title decides.
// Letter case is ignored, as "Accounts" stands before "AML", which a byte comparison would turn
// round.
const std::vector<std::string> kDefaultTitles = {
    "Accounts year-end / accountant pack", "AML / CTF policy review",       "CPD year target check",
    "Data protection / GDPR review",       "Practising certificate renewal", "Professional indemnity insurance"};

TEST_F(FirmCompliance, FirstListSeedsTheSixDefaultsAndSeedsAgainWhenEmptied) {
    auto list = ok("firm_compliance_list");
    ASSERT_EQ(list.size(), 6u);
    std::vector<std::string> seen;
    for (const auto& i : list) {
        seen.push_back(i["title"]);
        EXPECT_EQ(i["status"], "open");
        EXPECT_NULL_MEMBER(i, "due_date");
        EXPECT_EQ(i["notes"], "");
        // All six carry the same creation time, so that time cannot tell them apart or order them.
        EXPECT_EQ(i["created_at"], list[0]["created_at"]);
    }
    EXPECT_EQ(seen, kDefaultTitles);
    EXPECT_EQ(list[0]["category"], "accounts");
    EXPECT_EQ(titles(), kDefaultTitles);  // a second list does not seed again
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_compliance_items"), 6);

    const std::string first_id = list[0]["id"];
    for (const auto& i : list) EXPECT_EQ(call("firm_compliance_delete", {{"id", i["id"]}}).json, "null");
    EXPECT_EQ(fail("firm_compliance_delete", {{"id", first_id}}), "Not found: Compliance item " + first_id + " not found");
    // With every item deleted the register counts as empty, so this list seeds six new items under
    // new ids and does not bring the old ones back.
    auto again = ok("firm_compliance_list");
    ASSERT_EQ(again.size(), 6u);
    for (const auto& i : again) EXPECT_NE(i["id"], first_id);
    // Twelve rows are the six deleted ones, still in the table, and the six seeded after them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_compliance_items"), 12);
}

TEST_F(FirmCompliance, RegisterOrderIsStatusThenDatedThenDateThenTitle) {
    ok("firm_compliance_list");
    // Removes the defaults for good. The items below are added before the next list, so it finds a
    // register that is not empty and does not seed.
    exec("DELETE FROM firm_compliance_items");
    // The earliest date of all belongs to the done item, which still comes last: status outweighs
    // date. Among the open items "sooner" (January) precedes "later" (June) although its title
    // sorts after it, and the undated ones follow by title.
    upsert({{"title", "done item"}, {"category", "cpd"}, {"status", "done"}, {"due_date", "2020-01-01"}});
    upsert({{"title", "waived item"}, {"category", "cpd"}, {"status", "waived"}});
    upsert({{"title", "b undated"}, {"category", "cpd"}});
    upsert({{"title", "A undated"}, {"category", "cpd"}});
    upsert({{"title", "later"}, {"category", "cpd"}, {"due_date", "2026-06-01"}});
    upsert({{"title", "sooner"}, {"category", "cpd"}, {"due_date", "2026-01-15"}});
    EXPECT_EQ(titles(), (std::vector<std::string>{"sooner", "later", "A undated", "b undated", "waived item",
                                                  "done item"}));
}

TEST_F(FirmCompliance, UpsertRulesAndTexts) {
    // The first case breaks two rules and is answered for the title, so that is checked before the
    // status. "Done" shows that the status is case-sensitive, and "nope" that an unknown id is
    // refused, not created.
    struct Case {
        json input;
        std::string text;
    } cases[] = {
        {{{"title", "   "}, {"category", "x"}, {"status", "nonsense"}}, "Validation error: title is required"},
        {{{"title", "T"}, {"category", "x"}, {"status", "Done"}},
         "Validation error: status must be open, done, or waived"},
        {{{"title", "T"}}, "invalid args `input` for command `firm_compliance_upsert`: missing field `category`"},
        {{{"id", "nope"}, {"title", "T"}, {"category", "x"}}, "Not found: Compliance item nope not found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fail("firm_compliance_upsert", {{"input", c.input}}), c.text) << c.input.dump();
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_compliance_items"), 0);

    // A blank id asks for a new item. Title and status are trimmed and a blank category becomes
    // "other", but the notes keep their spaces.
    auto item = upsert({{"id", "  "}, {"title", " PC 2026 "}, {"category", "  "}, {"status", " done "},
                        {"due_date", "2026-01-01"}, {"notes", " n "}, {"owner_profile_id", "profile-velmor"}});
    EXPECT_NE(item["id"], "  ");
    EXPECT_EQ(item["title"], "PC 2026");
    EXPECT_EQ(item["category"], "other");
    EXPECT_EQ(item["status"], "done");
    EXPECT_EQ(item["notes"], " n ");
    EXPECT_EQ(item["created_at"], item["updated_at"]);
    const std::string id = item["id"];
    EXPECT_EQ(ok("firm_compliance_get", {{"id", id}}), item);
    // An update names its item by the id exactly as sent: one padded with
    // spaces names no item, and neither changes nor adds one.
    EXPECT_EQ(fail("firm_compliance_upsert", {{"input", {{"id", " " + id + " "}, {"title", "T"}, {"category", "x"}}}}),
              "Not found: Compliance item  " + id + "  not found");
    EXPECT_EQ(ok("firm_compliance_get", {{"id", id}}), item);
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_compliance_items"), 1);

    // An update replaces every field; omitted ones fall back to their defaults.
    auto upd = upsert(json::array({id, "PC 2026", "practising_cert", nullptr, nullptr, nullptr, nullptr}));
    // Nothing is merged from the stored row: "done" goes back to "open" and the notes are emptied,
    // so a caller has to send every value it wants kept. Only the creation time survives.
    EXPECT_EQ(upd["status"], "open");
    EXPECT_EQ(upd["notes"], "");
    EXPECT_NULL_MEMBER(upd, "due_date");
    EXPECT_NULL_MEMBER(upd, "owner_profile_id");
    EXPECT_EQ(upd["created_at"], item["created_at"]);

    ok("firm_compliance_delete", {{"id", id}});
    EXPECT_EQ(fail("firm_compliance_get", {{"id", id}}), "Not found: Compliance item " + id + " not found");
    // An upsert cannot revive a deleted item or reuse its id; the single row counted below is the
    // deleted one.
    EXPECT_EQ(fail("firm_compliance_upsert", {{"input", {{"id", id}, {"title", "T"}, {"category", "x"}}}}),
              "Not found: Compliance item " + id + " not found");
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_compliance_items"), 1);
}

}  // namespace
