// Time entries and the per-profile timer through the dispatcher, with the
// tool's clock held: what a stop counts, the day it dates the entry, the one
// transaction of a stop, refused saves that leave the row as it was, the
// list's filters, and whose entries a viewer sees.
#include <functional>

#include <gtest/gtest.h>

#include "services/sample_data.hpp"
#include "time_billing/trb_fixture.hpp"

namespace tbtest {
namespace {

using namespace std::chrono;

// The helpers split by what they expect: start and list go through ok and hand back the parsed
// result, while stop returns the raw answer, because the tests check its refusals as often as its
// successes. A test that signs nobody in begins in a session that may act for profile-master, with
// the clock at 10:00 UTC on 5 March 2026.
class TrbTime : public TrbFixture {
protected:
    // The extra fields are merged last, so they override the defaults as well as add to them:
    // passing staff_id replaces the master's staff member, which a timer for another profile
    // needs.
    json start(const std::string& matter, const std::string& profile = "profile-master", json extra = json::object()) {
        json input = {{"profile_id", profile}, {"matter_id", matter}, {"staff_id", master_staff_}};
        input.update(extra);
        return ok("trb_start_timer", {{"input", input}});
    }
    // An argument replaces the whole default input instead of being merged into it, so a caller
    // that sends a description or an actor must send profile_id too.
    tb::Answer stop(json input = {{"profile_id", "profile-master"}}) { return call("trb_stop_timer", {{"input", input}}); }
    // The viewer fields are sent as nobody and not master on purpose: what comes back then depends
    // on the session alone.
    json list(json filter = json::object()) {
        return ok("trb_list_time_entries", {{"filter", filter}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}});
    }
    // The order of the list is kept, so comparing these ids checks the sorting as well as the
    // filtering.
    std::vector<std::string> ids(const json& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(e["id"]);
        return out;
    }
};

// Each pass starts a timer, moves the held clock and stops it, then checks the minutes, the amount
// worked out from them and the draft text carried over to the entry.
TEST_F(TrbTime, AStoppedTimerCountsRoundedMinutesAtLeastOne) {
    struct Case {
        seconds elapsed;
        int minutes;
    };
    // Seconds round to the nearest minute with the half going up, and the result is then raised to
    // at least 1. So 29 s rounds to 0 and counts as 1, 89 s stays at 1, 90 s becomes 2, and 3689 s
    // is 61. The -5 s case is a clock set back while the timer ran: it still counts as one minute,
    // not as a negative duration.
    const std::vector<Case> cases{{29s, 1}, {89s, 1}, {90s, 2}, {61min + 29s, 61}, {-5s, 1}};
    for (const auto& c : cases) {
        clock_.set(utc(2026, 3, 5, 10));
        start(purchase_, "profile-master", {{"description_draft", "Call with client"}, {"category_draft", "attendance"}});
        clock_.advance(c.elapsed);
        auto a = stop({{"profile_id", "profile-master"}, {"actor_profile_id", "profile-master"}});
        ASSERT_TRUE(a.ok) << a.error_text();
        const json e = json::parse(a.json);
        EXPECT_EQ(e["duration_minutes"], c.minutes) << c.elapsed.count() << " s";
        EXPECT_EQ(e["hourly_rate_cents"], 25000);
        // The rate is in cents an hour, and adding 30 before the whole-number division by 60
        // rounds to the nearest cent. One minute is 25030 / 60 = 417, two are 50030 / 60 = 833,
        // and 61 are 1525030 / 60 = 25417.
        EXPECT_EQ(e["amount_cents"], (25000 * c.minutes + 30) / 60) << c.elapsed.count() << " s";
        EXPECT_EQ(e["source"], "timer");
        EXPECT_EQ(e["description"], "Call with client");
        EXPECT_EQ(e["category"], "attendance");
        EXPECT_EQ(e["actor_profile_id"], "profile-master");
        // The stored row is read as well as the answer, so a source set in the reply but not saved
        // would be caught.
        EXPECT_EQ(text("SELECT source FROM trb_time_entries WHERE id = '" + e["id"].get<std::string>() + "'"), "timer");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_active_timers"), 0);
    // One entry for each of the five cases, and the count above shows that no stop left its timer
    // behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), 5);
}

// The timer starts at 23:50 and stops at 00:20, so the entry's date can come only from the stop.
// The length is taken across midnight: 30 minutes, or 25000 * 30 / 60 = 12500 cents.
TEST_F(TrbTime, ATimerOverMidnightIsDatedTheDayItStops) {
    // The stop's own text wins; an empty one takes the timer's draft.
    struct Case {
        std::string description, category, want_description, want_category;
    };
    // The two fields fall back separately. In the first case the description is the stop's and the
    // category the draft's; in the second it is the other way round.
    const std::vector<Case> cases{{"Final", "", "Final", "drafting"}, {"", "travel", "Draft", "travel"}};
    for (const auto& c : cases) {
        clock_.set(utc(2026, 3, 5, 23, 50));
        start(purchase_, "profile-master", {{"description_draft", "Draft"}, {"category_draft", "drafting"}});
        clock_.set(utc(2026, 3, 6, 0, 20));
        auto a = stop({{"profile_id", "profile-master"}, {"description", c.description}, {"category", c.category}});
        ASSERT_TRUE(a.ok) << a.error_text();
        const json e = json::parse(a.json);
        EXPECT_EQ(e["entry_date"], "2026-03-06");
        EXPECT_EQ(e["started_at"], "2026-03-05T23:50:00+00:00");
        EXPECT_EQ(e["ended_at"], "2026-03-06T00:20:00+00:00");
        EXPECT_EQ(e["duration_minutes"], 30);
        EXPECT_EQ(e["amount_cents"], 12500);
        EXPECT_EQ(e["description"], c.want_description) << c.description;
        EXPECT_EQ(e["category"], c.want_category) << c.category;
    }
}

// A timer's times are stored with the "+00:00" offset the rest of the house
// writes; a row an older release stored ending "Z" still reads and stops, its
// entry then holding the house form too.
TEST_F(TrbTime, TimerTimesAreStoredInTheHouseFormAndAnOlderZFormStillStops) {
    for (const std::string stored : {"", "2026-03-05T10:00:00Z"}) {
        clock_.set(utc(2026, 3, 5, 10));
        start(purchase_);
        // The query has no WHERE and relies on there being a single timer row, which holds on the
        // second pass because the first pass's stop removed its row.
        EXPECT_EQ(text("SELECT started_at || '|' || created_at || '|' || updated_at FROM trb_active_timers"),
                  "2026-03-05T10:00:00+00:00|2026-03-05T10:00:00+00:00|2026-03-05T10:00:00+00:00");
        // This overwrites the start time behind the command's back, so the stop has to parse a
        // form that start itself does not store.
        if (!stored.empty()) exec("UPDATE trb_active_timers SET started_at = '" + stored + "'");
        clock_.advance(30min);
        auto a = stop();
        ASSERT_TRUE(a.ok) << a.error_text();
        const std::string id = json::parse(a.json)["id"];
        EXPECT_EQ(json::parse(a.json)["duration_minutes"], 30) << stored;
        // Both times are compared as stored text, so a start time copied over unchanged from a row
        // ending "Z" would fail here even though the 30 minutes came out right.
        EXPECT_EQ(text("SELECT started_at || '|' || ended_at FROM trb_time_entries WHERE id = '" + id + "'"),
                  "2026-03-05T10:00:00+00:00|2026-03-05T10:30:00+00:00")
            << stored;
    }
}

TEST_F(TrbTime, ASecondStartReplacesTheFirstAndAStopNeedsATimer) {
    // With no timer running a stop is an error, while asking for the active timer is an ordinary
    // question answered with null.
    EXPECT_EQ(stop().error_text(), "Validation error: No active timer");
    EXPECT_TRUE(ok("trb_get_active_timer", {{"profileId", "profile-master"}}).is_null());
    const json first = start(purchase_);
    clock_.advance(10min);
    const json second = start(sale_);
    EXPECT_NE(first["id"], second["id"]);
    const json running = ok("trb_get_active_timer", {{"profileId", "profile-master"}});
    // The whole object is compared, so what start answers and what a later read gives must agree
    // in every field.
    EXPECT_EQ(running, second);
    EXPECT_EQ(running["matter_id"], sale_);
    // The answer writes the time with "Z", although the table holds the same moment with "+00:00".
    // Code comparing the two as text would see them differ.
    EXPECT_EQ(running["started_at"], "2026-03-05T10:10:00Z");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_active_timers"), 1);
    // The replaced timer is dropped without an entry: the ten minutes run on the first matter are
    // not recorded anywhere.
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), 0);

    // A timer runs on a live matter and staff member only.
    EXPECT_EQ(fail("trb_start_timer", {{"input", {{"profile_id", "profile-master"}, {"matter_id", "gone"},
                                                  {"staff_id", master_staff_}}}}),
              "Not found: Matter not found: gone");
    EXPECT_EQ(fail("trb_start_timer", {{"input", {{"profile_id", "profile-master"}, {"matter_id", purchase_},
                                                  {"staff_id", "nobody"}}}}),
              "Not found: Staff member");
    // The refused starts left the running timer alone. Checks made after the old timer had been
    // cleared would lose it here.
    EXPECT_EQ(ok("trb_get_active_timer", {{"profileId", "profile-master"}}), second);

    // A timer is its profile's: a solicitor touches only their own; nobody signed in, none.
    tb::session::sign_in_profile(*state_, "profile-velmor");
    // The stop sends its default input, which names profile-master, so the session's profile and
    // the named one differ.
    EXPECT_EQ(stop().error_text(), "Validation error: Signed in as a different profile.");
    EXPECT_EQ(fail("trb_get_active_timer", {{"profileId", "profile-master"}}),
              "Validation error: Signed in as a different profile.");
    // For her own profile the solicitor gets null, the plain answer for no timer, and not a
    // refusal.
    EXPECT_TRUE(ok("trb_get_active_timer", {{"profileId", "profile-velmor"}}).is_null());
    // Its entry is put down to the profile signed in, never to one the stop names.
    start(sale_, "profile-velmor", {{"staff_id", velmor_staff_}});
    // The profile is her own this time and the actor is not; that alone is enough to refuse the
    // stop.
    EXPECT_EQ(stop({{"profile_id", "profile-velmor"}, {"actor_profile_id", "profile-master"}}).error_text(),
              "Validation error: Signed in as a different profile.");
    // Both timers are still there: the master's on the sale matter and the solicitor's, which the
    // refused stop did not use up.
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_active_timers"), 2);
    const auto own = stop({{"profile_id", "profile-velmor"}});
    ASSERT_TRUE(own.ok) << own.error_text();
    // The stop named no actor, so this value was filled in from the session.
    EXPECT_EQ(json::parse(own.json)["actor_profile_id"], "profile-velmor");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), 1);
    tb::session::sign_out(*state_);
    EXPECT_EQ(fail("trb_start_timer", {{"input", {{"profile_id", "profile-velmor"}, {"matter_id", sale_},
                                                  {"staff_id", velmor_staff_}}}}),
              "Validation error: Nobody is signed in. Choose a profile first.");
    // What is left is the master's timer from the start of the test; the start refused after
    // signing out added none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_active_timers"), 1);
}

// A stop makes two writes, adding the entry and removing the timer, and they must succeed or fail
// together. Otherwise time is lost, or the same stretch can be billed twice.
TEST_F(TrbTime, AFailedStopLeavesTheTimerRunningAndNoEntry) {
    const json timer = start(purchase_);
    clock_.advance(20min);
    struct Case {
        std::string what, trigger, error;
    };
    // Each trigger breaks one of the two writes. The second is the telling one: the timer's
    // removal fails after an entry may already have been inserted, so finding no entry shows that
    // the insert was undone.
    const std::vector<Case> cases{
        {"the entry cannot be written",
         "CREATE TRIGGER t BEFORE INSERT ON trb_time_entries BEGIN SELECT RAISE(ABORT, 'refused by test'); END;",
         "Database error: refused by test"},
        {"the timer cannot be removed",
         "CREATE TRIGGER t BEFORE DELETE ON trb_active_timers BEGIN SELECT RAISE(ABORT, 'timer kept'); END;",
         "Database error: timer kept"},
    };
    for (const auto& c : cases) {
        exec(c.trigger);
        EXPECT_EQ(stop().error_text(), c.error) << c.what;
        // Both cases name their trigger t, so it must go before the next pass can create its own,
        // and before the stop at the end, which has to succeed.
        exec("DROP TRIGGER t");
        // Comparing with the whole timer as first answered shows that its start time and draft
        // were not altered by the failed attempt.
        EXPECT_EQ(ok("trb_get_active_timer", {{"profileId", "profile-master"}}), timer) << c.what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), 0) << c.what;
    }
    // The member left while it ran: the rate cannot be found, the timer stays.
    exec("UPDATE trb_staff_members SET deleted_at = 'x' WHERE id = '" + master_staff_ + "'");
    EXPECT_EQ(stop().error_text(), "Not found: Staff member");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_active_timers"), 1);
    exec("UPDATE trb_staff_members SET deleted_at = NULL");
    auto a = stop();
    ASSERT_TRUE(a.ok) << a.error_text();
    // Still 20 minutes: the clock was not moved during the refused stops, and none of them
    // restarted the timer.
    EXPECT_EQ(json::parse(a.json)["duration_minutes"], 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_active_timers"), 0);
}

TEST_F(TrbTime, ASaveNamingAGoneOrAnotherMattersRowIsRefusedWithTheRowUnchanged) {
    save_entry(entry("e-purchase", purchase_, master_staff_));
    save_entry(entry("e-deleted", purchase_, master_staff_));
    ok("trb_delete_time_entry", {{"id", "e-deleted"}, {"actorProfileId", nullptr}});
    // The columns of every row are folded into one string. The ifnull matters: joining a NULL with
    // || gives NULL, and group_concat skips NULLs, so live rows would otherwise drop out of the
    // comparison unnoticed.
    const auto rows = [&] {
        return text("SELECT group_concat(id || matter_id || description || updated_at || ifnull(deleted_at, '-'), '|') "
                    "FROM trb_time_entries");
    };
    // Moving the clock on makes a stray write visible: a refused save that still touched
    // updated_at would store 10:01 in place of 10:00.
    clock_.advance(1min);
    const std::string before = rows();
    // The id belongs to a live entry on the purchase matter. Saving it under another matter is
    // answered as an unknown entry, so a save cannot move an entry between matters.
    json moved = entry("e-purchase", sale_, velmor_staff_);
    moved["description"] = "Moved";
    // Saving over a deleted entry does not bring it back, even with its own matter and staff
    // member.
    json revived = entry("e-deleted", purchase_, master_staff_);
    revived["description"] = "Back";
    json bad_date = entry("e-new", purchase_, master_staff_);
    bad_date["entry_date"] = "05/03/2026";
    json negative = entry("e-new", purchase_, master_staff_, -5);
    struct Case {
        json entry;
        std::string error;
    };
    const std::vector<Case> refused{
        {moved, "Not found: Time entry"},
        {revived, "Not found: Time entry"},
        {entry("e-new", "gone", master_staff_), "Not found: Matter not found: gone"},
        {entry("e-new", purchase_, "nobody"), "Not found: Staff member"},
        {bad_date, "Validation error: Entry date must be a date (YYYY-MM-DD)"},
        {negative, "Validation error: Duration must not be negative"},
    };
    for (const auto& c : refused) EXPECT_EQ(save_entry_fails(c.entry), c.error) << c.entry.dump();
    // One comparison after the loop covers all the refusals, including those for the new id, which
    // would have added a row.
    EXPECT_EQ(rows(), before);

    // A member who has left keeps their entries editable (marked billed, say),
    // but cannot be named on a new one.
    ok("trb_delete_staff", {{"id", master_staff_}});
    json billed = entry("e-purchase", purchase_, master_staff_);
    billed["billed"] = true;
    billed["invoice_id"] = "inv-1";
    json again = save_entry(billed);
    EXPECT_EQ(again["billed"], true);
    // A save over an existing entry keeps the time it was created and moves updated_at to the
    // clock's present minute.
    EXPECT_EQ(again["created_at"], "2026-03-05T10:00:00Z");
    EXPECT_EQ(again["updated_at"], "2026-03-05T10:01:00Z");
    // Matter and staff member are the same as in the save just accepted; the new id alone makes
    // the difference.
    EXPECT_EQ(save_entry_fails(entry("e-other", purchase_, master_staff_)), "Not found: Staff member");
}

TEST_F(TrbTime, TheListFiltersOrdersAndShowsTheViewerTheirOwnMatters) {
    struct Made {
        std::string id, matter, staff, date, category, description;
        bool billable, billed;
    };
    // Two entries share 4 March to test the order within a day. One of them is recorded by the
    // solicitor's staff member on the purchase matter, so filtering by staff and scoping by matter
    // give different results.
    const std::vector<Made> made{
        {"a", purchase_, master_staff_, "2026-03-01", "drafting", "Drafted contract", true, false},
        {"b", purchase_, master_staff_, "2026-03-04", "attendance", "Call with Ó Briain's bank", false, false},
        {"c", purchase_, velmor_staff_, "2026-03-04", "drafting", "Reviewed CONTRACT", true, true},
        {"d", sale_, velmor_staff_, "2026-03-02", "travel", "Site visit", true, false},
    };
    for (const auto& m : made) {
        json e = entry(m.id, m.matter, m.staff);
        e["entry_date"] = m.date;
        e["category"] = m.category;
        e["description"] = m.description;
        e["billable"] = m.billable;
        e["billed"] = m.billed;
        clock_.advance(1s);  // "c" is created after "b": it comes first on their day
        save_entry(e);
    }
    save_entry(entry("gone", purchase_, master_staff_));
    ok("trb_delete_time_entry", {{"id", "gone"}, {"actorProfileId", nullptr}});
    // Deleting an id that does not exist is answered with null and is not an error.
    EXPECT_TRUE(ok("trb_delete_time_entry", {{"id", "nobody"}, {"actorProfileId", nullptr}}).is_null());

    using V = std::vector<std::string>;
    struct Case {
        json filter;
        V ids;
    };
    // The order is newest entry date first, then latest created: c and b share a day, then d, then
    // a. A blank matter_id matches nothing, whereas a blank category, search or date_from is
    // ignored, and so is a flag that is false or null. Both date bounds are inclusive. Search
    // ignores case, also for Ó, but keeps accents apart, so "o briain" finds nothing. The filter
    // may also come as an array by position: the first place is the matter and the fourth is
    // billable_only, which leaves out b.
    const std::vector<Case> cases{
        {json::object(), {"c", "b", "d", "a"}},
        {{{"matter_id", purchase_}}, {"c", "b", "a"}},
        {{{"matter_id", ""}}, {}},
        {{{"staff_id", velmor_staff_}}, {"c", "d"}},
        {{{"billable_only", true}}, {"c", "d", "a"}},
        {{{"billable_only", false}, {"unbilled_only", nullptr}}, {"c", "b", "d", "a"}},
        {{{"unbilled_only", true}}, {"b", "d", "a"}},
        {{{"category", "drafting"}}, {"c", "a"}},
        {{{"category", ""}, {"search", ""}, {"date_from", ""}}, {"c", "b", "d", "a"}},
        {{{"date_from", "2026-03-02"}, {"date_to", "2026-03-04"}}, {"c", "b", "d"}},
        {{{"search", "contract"}}, {"c", "a"}},
        {{{"search", "ó BRIAIN"}}, {"b"}},
        {{{"search", "o briain"}}, {}},
        {json::array({purchase_, nullptr, nullptr, true, nullptr, nullptr, nullptr, nullptr}), {"c", "a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(list(c.filter)), c.ids) << c.filter.dump();

    // The session decides whose matters a list covers, never the viewer sent.
    const auto as_claimed = [&](json viewer, bool master) {
        return ids(ok("trb_list_time_entries",
                      {{"filter", json::object()}, {"viewerProfileId", viewer}, {"viewerIsMaster", master}}));
    };
    tb::session::sign_in_profile(*state_, "profile-velmor");
    // Only d is on her own matter. Entry c names her staff member but sits on the purchase matter,
    // so the scope goes by the matter and not by who did the work.
    EXPECT_EQ(as_claimed("profile-velmor", false), V({"d"}));
    EXPECT_EQ(as_claimed("profile-master", true), V({"d"}));
    tb::session::sign_out(*state_);
    // With nobody signed in the list is empty and not an error, even when the caller claims to be
    // the master.
    EXPECT_EQ(as_claimed(nullptr, true), V{});
    tb::session::sign_in_master(*state_, "profile-master");
    EXPECT_EQ(as_claimed(nullptr, false), V({"c", "b", "d", "a"}));
    json s = ok("trb_get_settings");
    s["restrict_reports_by_profile"] = false;
    ok("trb_save_settings", {{"settings", s}});
    tb::session::sign_in_profile(*state_, "profile-velmor");
    EXPECT_EQ(as_claimed("profile-velmor", false), V({"c", "b", "d", "a"}));

    // At most 500 entries, the newest.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 497) "
         "INSERT INTO trb_time_entries (id, matter_id, staff_id, entry_date, created_at, updated_at) "
         "SELECT 'bulk-' || i, '" + purchase_ + "', '" + master_staff_ + "', '2026-01-01', 'x', 'x' FROM n");
    // The 497 bulk rows and the four live entries make 501, one more than the cap. The bulk rows
    // are dated 1 January, before the others, so the one left out must be among them.
    json capped = list();
    ASSERT_EQ(capped.size(), 500u);
    // Index 3 is the last of the four original entries, so the cap cuts from the old end and
    // leaves the recent ones in place.
    EXPECT_EQ(capped[3]["id"], "a");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE deleted_at IS NULL"), 501);
    exec("DELETE FROM trb_time_entries WHERE id LIKE 'bulk-%'");

    // Stored sources read back by the table's names.
    exec("UPDATE trb_time_entries SET source = 'auto_tool' WHERE id = 'a'");
    exec("UPDATE trb_time_entries SET source = 'auto_log' WHERE id = 'b'");
    json all = list();
    // Index 3 is a and index 1 is b. A row stored as auto_tool is answered as auto_log, and one
    // stored as auto_log as manual, so a stored source and an answered one cannot be compared
    // directly.
    EXPECT_EQ(all[3]["source"], "auto_log");
    EXPECT_EQ(all[1]["source"], "manual");
}

// Writes follow the lists' owner rule: with the restriction on, a solicitor
// records, changes and deletes time and disbursements on their own matters
// only, and nobody signed in on none; a refused write leaves every row as it
// was. The master writes anywhere, and with the restriction off so does anyone.
TEST_F(TrbTime, WritesFollowTheOwnerRuleOfTheSession) {
    save_entry(entry("mine", purchase_, master_staff_));
    save_entry(entry("theirs", sale_, velmor_staff_));
    ok("trb_save_disbursement", {{"disbursement", disbursement("d-mine", purchase_)}, {"actorProfileId", nullptr}});
    ok("trb_save_disbursement", {{"disbursement", disbursement("d-theirs", sale_)}, {"actorProfileId", nullptr}});
    // Entries give their minutes and disbursements their cents, each with a flag for being live,
    // so an edit, an addition or a soft delete changes the string. The timer count is added at the
    // end because timers are in a table of their own.
    const auto snapshot = [&] {
        return text("SELECT group_concat(id || ':' || duration_minutes || ':' || (deleted_at IS NULL), ',') FROM "
                    "(SELECT id, duration_minutes, deleted_at FROM trb_time_entries UNION ALL "
                    "SELECT id, amount_cents, deleted_at FROM trb_disbursements ORDER BY 1)") +
               "|" + std::to_string(count("SELECT COUNT(*) FROM trb_active_timers"));
    };
    // The document and the template key are read before the session changes, so the writes refused
    // below carry real content and fail on the owner rule, not on a malformed request.
    const json detail = ok("trb_get_detail", {{"matterId", purchase_}});
    const std::string fixed_key = ok("trb_list_fixed_fee_templates")[0]["template_key"];
    // The snapshot does not cover the billing arrangement, so it is read here. Answering 'none'
    // for a missing row means that creating an arrangement shows up as well as changing one.
    const auto arrangement = [&] {
        return text("SELECT COALESCE((SELECT billing_model || ':' || COALESCE(fixed_fee_cents, 0) FROM "
                    "trb_matter_billing WHERE matter_id = '" + purchase_ + "'), 'none')");
    };
    const std::string arranged = arrangement();
    enum class Who { velmor, nobody };
    struct Write {
        std::string what;
        std::function<tb::Answer()> run;
    };
    // This returns a call to be run later, under whichever session is then set. The ids are
    // captured by copy because references to these parameters would dangle once the helper
    // returns. The 12 minutes at 25000 cents an hour make the 5000 passed with them.
    const auto edited = [&](const std::string& id, const std::string& matter, const std::string& staff) {
        return [=, this] {
            return call("trb_save_time_entry", {{"entry", entry(id, matter, staff, 12, 25000, 5000)}, {"actorProfileId", nullptr}});
        };
    };
    const auto timer = [&](const std::string& profile, const std::string& matter, const std::string& staff) {
        return [=, this] {
            return call("trb_start_timer", {{"input", {{"profile_id", profile}, {"matter_id", matter}, {"staff_id", staff}}}});
        };
    };
    // The positions matter: the end of the test runs items 0 and 2 again by index, so a new case
    // belongs after those. The inline cases capture locals by reference, which holds because they
    // run before the test returns.
    const std::vector<Write> writes{
        {"edit the master's entry", edited("mine", purchase_, master_staff_)},
        {"add an entry to the master's matter", edited("new", purchase_, master_staff_)},
        {"delete the master's entry", [&] { return call("trb_delete_time_entry", {{"id", "mine"}, {"actorProfileId", nullptr}}); }},
        {"start a timer on the master's matter", timer("profile-velmor", purchase_, velmor_staff_)},
        {"load the sample on the master's matter", [&] { return call("trb_load_sample_data", {{"matterId", purchase_}}); }},
        {"save a disbursement on the master's matter",
         [&] {
             json d = disbursement("d-mine", purchase_);
             d["amount_cents"] = 9;
             return call("trb_save_disbursement", {{"disbursement", d}, {"actorProfileId", nullptr}});
         }},
        {"delete the master's disbursement", [&] { return call("trb_delete_disbursement", {{"id", "d-mine"}, {"actorProfileId", nullptr}}); }},
        {"save the master's billing document",
         [&] {
             json d = detail;
             d["billing"]["billing_model"] = "capped";
             return call("trb_save_detail", {{"detail", d}});
         }},
        {"save the master's arrangement",
         [&] {
             json b = billing(purchase_);
             b["billing_model"] = "capped";
             return call("trb_save_matter_billing", {{"billing", b}});
         }},
        {"apply a fixed fee to the master's matter",
         [&] { return call("trb_apply_fixed_fee_template", {{"matterId", purchase_}, {"templateKey", fixed_key}}); }},
    };
    // Each write is refused to the solicitor and to nobody, with nothing changed.
    for (const Who who : {Who::velmor, Who::nobody}) {
        for (const auto& w : writes) {
            if (who == Who::velmor) {
                tb::session::sign_in_profile(*state_, "profile-velmor");
            } else {
                tb::session::sign_out(*state_);
            }
            const std::string before = snapshot();
            const tb::Answer a = w.run();
            EXPECT_FALSE(a.ok) << w.what;
            if (who == Who::velmor) {  // the matter reads as no matter at all
                EXPECT_NE(a.error_text().find("Not found"), std::string::npos) << w.what << ": " << a.error_text();
            } else {  // told why: nobody is signed in
                // Only the start of the message is compared, because the ending varies: a refused
                // timer start stops at "first.", while billing writes go on to explain the
                // restriction.
                EXPECT_EQ(a.error_text().rfind("Validation error: Nobody is signed in. Choose a profile first", 0), 0u)
                    << w.what << ": " << a.error_text();
            }
            EXPECT_EQ(snapshot(), before) << w.what;
        }
    }
    EXPECT_EQ(arrangement(), arranged);
    // Nor does the restricted session read the other matter's disbursements or narrative.
    tb::session::sign_in_profile(*state_, "profile-velmor");
    // The refusal has the same wording as for a matter that does not exist, so it does not give
    // away that this one does.
    EXPECT_EQ(fail("trb_list_disbursements", {{"matterId", purchase_}}), "Not found: Matter not found: " + purchase_);
    EXPECT_EQ(fail("trb_preview_narrative", {{"matterId", purchase_}, {"narrativeMode", "detailed"},
                                             {"timeEntryIds", {"mine"}}, {"disbursementIds", json::array()}}),
              "Not found: Matter not found: " + purchase_);
    EXPECT_EQ(ok("trb_list_disbursements", {{"matterId", sale_}}).size(), 1u);
    // The solicitor writes on her own matter.
    tb::session::sign_in_profile(*state_, "profile-velmor");
    // The second pair of brackets runs the call that edited returns; without it nothing would be
    // sent.
    EXPECT_TRUE(edited("theirs", sale_, velmor_staff_)().ok);
    EXPECT_EQ(count("SELECT duration_minutes FROM trb_time_entries WHERE id = 'theirs'"), 12);
    EXPECT_TRUE(timer("profile-velmor", sale_, velmor_staff_)().ok);
    EXPECT_TRUE(call("trb_delete_disbursement", {{"id", "d-theirs"}, {"actorProfileId", nullptr}}).ok);
    EXPECT_TRUE(call("trb_delete_time_entry", {{"id", "theirs"}, {"actorProfileId", nullptr}}).ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE id = 'theirs' AND deleted_at IS NULL"), 0);
    // The master writes on anyone's matter.
    tb::session::sign_in_master(*state_, "profile-master");
    // The id "new" was refused earlier on the purchase matter. Had any of those attempts stored
    // it, this save on the sale matter would be refused as moving an entry.
    EXPECT_TRUE(edited("new", sale_, velmor_staff_)().ok);
    // With the restriction off the scope is every matter, for writes as for reads.
    exec("UPDATE trb_settings SET restrict_reports_by_profile = 0");
    tb::session::sign_in_profile(*state_, "profile-velmor");
    // With the restriction off, the edit and the delete of the master's entry that were refused
    // before now succeed. The edit has to come first, since a deleted entry cannot be saved.
    for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) EXPECT_TRUE(writes[i].run().ok) << writes[i].what;
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE id = 'mine' AND deleted_at IS NULL"), 0);
}

TEST_F(TrbTime, TheSampleEntryIsAnHourlyAttendance) {
    const json doc = ok("trb_load_sample_data", {{"matterId", purchase_}});
    EXPECT_EQ(doc["matter_id"], purchase_);
    ASSERT_EQ(doc["time_entries"].size(), 1u);
    const json e = doc["time_entries"][0];
    // The unbilled work is the sample entry alone: 30 minutes at 25000 cents an hour.
    EXPECT_EQ(doc["wip"]["unbilled_fees_cents"], 12500);
    EXPECT_EQ(e["description"], "Initial attendance on client");
    EXPECT_EQ(e["duration_minutes"], 30);
    EXPECT_EQ(e["category"], "meeting");
    EXPECT_EQ(e["amount_cents"], 12500);
    EXPECT_EQ(e["hourly_rate_cents"], 25000);
    EXPECT_EQ(e["staff_id"], master_staff_);  // the first listed member
    EXPECT_EQ(e["entry_date"], "2026-03-05");
    EXPECT_EQ(e["source"], "manual");
    ok("trb_load_sample_data", {{"matterId", purchase_}});
    // Loading does not check for an earlier sample, so a second load adds a second entry.
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE description = 'Initial attendance on client'"), 2);
    // The demonstration pack's loader writes the same entry.
    {
        // The braces keep what lock_db returns from outliving this step, so it is released before
        // the queries that follow.
        auto db = state_->lock_db();
        auto loaded = tb::sample_data::load_tool_sample_data(db.value().conn(), sale_, "time-billing");
        ASSERT_TRUE(loaded.ok()) << loaded.error().message();
        // Success has two parts here: the call did not fail, and the value it carries is true for
        // a sample that was written.
        EXPECT_TRUE(loaded.value());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE matter_id = '" + sale_ + "' AND amount_cents = 12500"),
              1);
    exec("UPDATE trb_staff_members SET deleted_at = 'x'");
    // Without a staff member nothing is written; the document is answered as it stands.
    EXPECT_EQ(ok("trb_load_sample_data", {{"matterId", purchase_}})["time_entries"].size(), 2u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), 3);
}

}  // namespace
}  // namespace tbtest
