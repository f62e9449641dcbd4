// A matter crosses the sync folder whole: a tool's edit goes out with its
// matter and comes back in through the tool; two edits made at once are a
// conflict both sides see until the user keeps one copy, and keeping the
// local copy sends it over the folder's; a copy named after one matter that
// holds another, or whose texts would be refused when typed, is never taken.
#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <map>

#include "db/app_meta.hpp"
#include "services/long_work/undo_journal.hpp"
#include "services/matter_travel/read.hpp"
#include "services/matter_travel/write.hpp"
#include "services/sync/mirror.hpp"

#include "support/held_point.hpp"
#include "support/refused_rows.hpp"
#include "sync/sync_fixture.hpp"

namespace tbtest {
namespace {

class WholeMatterSync : public SyncFixture {
protected:
    // A matter with the closing statement's sample, synced into B.
    std::string shared_statement() {
        sync_to_folder(*state_, folder_.string());
        second();
        json m = ok("create_matter", {{"input", {{"title", "Purchase of 9 Harbour Row"}, {"profile_id", "profile-master"},
                                                 {"matter_type", "residential_purchase"},
                                                 {"tool_ids", {"closing-statement", "letters-notices"}}}}});
        const std::string id = m["id"];
        ok("cs_load_sample_data", {{"matterId", id}});
        ok("trigger_sync");
        ok_on(*b_, "trigger_sync");
        return id;
    }
    json statement_on(tb::AppState& s, const std::string& id) { return ok_on(s, "cs_get_detail", {{"matterId", id}}); }
    void set_price(tb::AppState& s, const std::string& id, double price) {
        json d = statement_on(s, id);
        d["purchase"]["price"] = price;
        ok_on(s, "cs_save_detail", {{"detail", d}});
    }
    double price_on(tb::AppState& s, const std::string& id) { return statement_on(s, id)["purchase"]["price"]; }
    json drift_on(tb::AppState& s, const std::string& id) { return ok_on(s, "get_matter_mirror_drift", {{"matterId", id}}); }
    // An estate matter with the inheritance tax tool, and gifts on the
    // master's register that name it.
    std::string estate(const std::string& deceased) {
        json m = ok("create_matter", {{"input", {{"title", "Estate of " + deceased}, {"profile_id", "profile-master"},
                                                 {"matter_type", "probate_administration"},
                                                 {"tool_ids", {"inheritance-tax"}}}}});
        return m["id"];
    }
    void add_gift(const std::string& gift_id, const std::string& matter_id, const std::string& donor) {
        ok("it_add_gift", {{"entry",
                            {{"id", gift_id}, {"profile_id", "profile-master"}, {"donor_name", donor},
                             {"beneficiary_name", "Cian"}, {"gift_date", "2023-05-01"}, {"value", 2500.0},
                             {"small_gift_exemption_applied", false}, {"source_matter_id", matter_id},
                             {"created_at", "x"}, {"updated_at", "x"}}}});
    }
    // The ids of the register's gifts that name the matter, sorted.
    std::vector<std::string> gifts_on(tb::AppState& s, const std::string& matter_id) {
        std::vector<std::string> out;
        for (const auto& g : ok_on(s, "it_list_gifts", {{"profileId", "profile-master"}}))
            if (g.value("source_matter_id", "") == matter_id) out.push_back(g["id"]);
        std::sort(out.begin(), out.end());
        return out;
    }
    // An edit of the matter itself, so that its copy goes out newer.
    void edit_on(tb::AppState& s, const std::string& matter_id, const std::string& notes) {
        ok_on(s, "update_matter", {{"input", {{"id", matter_id}, {"internal_notes", notes}}}});
    }
    // A time-billing matter with its sample entry billed on a new invoice.
    std::string billed_matter_on(tb::AppState& s, const std::string& title) {
        json m = ok_on(s, "create_matter", {{"input", {{"title", title}, {"profile_id", "profile-master"},
                                                       {"matter_type", "residential_purchase"},
                                                       {"tool_ids", {"time-billing"}}}}});
        const std::string id = m["id"];
        ok_on(s, "trb_load_sample_data", {{"matterId", id}});
        json entries = ok_on(s, "trb_list_time_entries", {{"filter", {{"matter_id", id}}}, {"viewerProfileId", nullptr},
                                                          {"viewerIsMaster", true}});
        ok_on(s, "trb_generate_invoice", {{"input", {{"matter_id", id}, {"invoice_type", "standard"},
                                                     {"billing_period_from", nullptr}, {"billing_period_to", nullptr},
                                                     {"narrative_mode", "detailed"}, {"template_id", nullptr},
                                                     {"time_entry_ids", {entries[0]["id"]}},
                                                     {"disbursement_ids", json::array()},
                                                     {"actor_profile_id", "profile-master"}}}});
        return id;
    }
    // Each matter's invoice numbers on one side, by matter.
    std::map<std::string, std::vector<std::string>> invoices_on(tb::AppState& s, const std::vector<std::string>& ids) {
        std::map<std::string, std::vector<std::string>> out;
        for (const auto& id : ids)
            for (const auto& inv : ok_on(s, "trb_list_invoices", {{"matterId", id}})) out[id].push_back(inv["invoice_number"]);
        return out;
    }
    // The folder's copy `pushed` of a time-billing matter, as `matter_id`
    // with `n` time entries made from its first (each with `change`),
    // written as text so that the test holds no parsed rows.
    void put_copy_with_entries(const json& pushed, const std::string& matter_id, int n, const json& change) {
        json entry = pushed["tools"]["time-billing"]["tables"]["trb_time_entries"][0];
        entry["billed"] = 0;
        entry["invoice_id"] = nullptr;
        json doc = pushed;
        doc["entity_id"] = matter_id;
        doc["payload"]["id"] = matter_id;
        doc["tools"]["time-billing"]["matter_id"] = matter_id;
        doc["tools"]["time-billing"]["tables"]["trb_time_entries"] = json::array();
        std::string text = doc.dump();
        const std::string empty = "\"trb_time_entries\":[]";
        json e = entry;
        e["id"] = "entry-#";
        e["matter_id"] = matter_id;
        e.update(change);
        const std::string row = e.dump();
        const std::size_t mark = row.find("entry-#") + 6;
        std::string rows;
        rows.reserve(static_cast<std::size_t>(n) * (row.size() + 8));
        for (int i = 0; i < n; ++i) {
            if (i) rows += ',';
            rows.append(row, 0, mark).append(std::to_string(i)).append(row, mark + 1);
        }
        text.replace(text.find(empty), empty.size(), "\"trb_time_entries\":[" + rows + "]");
        put_file("qbr-data/matter/" + matter_id + ".json", text);
    }
    std::int64_t entries_on(tb::AppState& s, const std::string& matter_id) {
        auto db = s.lock_db();
        return db.value().conn().scalar_int("SELECT COUNT(*) FROM trb_time_entries WHERE matter_id = ?1", matter_id).value();
    }
    json matter_file(const fs::path& folder, const std::string& matter_id) {
        std::ifstream in(folder / "qbr-data" / "matter" / (matter_id + ".json"));
        return json::parse(in);
    }
};

TEST_F(WholeMatterSync, AToolsEditShowsInTheOtherInstallation) {
    const std::string id = shared_statement();
    EXPECT_EQ(statement_on(*b_, id)["purchase"], statement_on(*state_, id)["purchase"])
        << "the sample arrived with its matter";
    EXPECT_EQ(statement_on(*b_, id)["apportionments"], statement_on(*state_, id)["apportionments"]);

    // Each tool's own save goes out with its matter: one that stamps the
    // matter itself, and one that left that to nobody before.
    struct Edit {
        std::string tool;
        std::function<void()> make;
        std::function<bool()> arrived;
    };
    const std::vector<Edit> edits = {
        {"closing statement", [&] { set_price(*state_, id, 412345); }, [&] { return price_on(*b_, id) == 412345; }},
        {"letters",
         [&] {
             json d = ok("lng_get_detail", {{"matterId", id}});
             d["meta"]["notes"] = "Chase the vendor's solicitor for the deeds";
             ok("lng_save_detail", {{"detail", d}});
         },
         [&] {
             return ok_on(*b_, "lng_get_detail", {{"matterId", id}})["meta"]["notes"] ==
                    "Chase the vendor's solicitor for the deeds";
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.tool);
        e.make();
        ok("trigger_sync");
        EXPECT_EQ(ok_on(*b_, "trigger_sync")["last_import_summary"]["matters_imported"], 1);
        EXPECT_TRUE(e.arrived());
        EXPECT_EQ(pending_on(*b_), 0) << "what arrived is not sent back out";
        EXPECT_EQ(drift_on(*b_, id)["recommendation"], "Local and mirror are aligned.");
    }
}

TEST_F(WholeMatterSync, KeepingTheLocalCopySettlesAConflictOnBothSides) {
    const std::string id = shared_statement();
    set_price(*state_, id, 400000);
    set_price(*b_, id, 455000);
    ok("trigger_sync");
    ok_on(*b_, "trigger_sync");
    ok("trigger_sync");

    // Neither side is overwritten, and both say so until the user picks.
    EXPECT_EQ(price_on(*state_, id), 400000);
    EXPECT_EQ(price_on(*b_, id), 455000);
    for (tb::AppState* s : {state_.get(), b_.get()}) {
        json d = drift_on(*s, id);
        EXPECT_TRUE(d["has_conflict"]) << d.dump();
        EXPECT_NE(d["recommendation"], "Local and mirror are aligned.");
    }
    ok_on(*b_, "trigger_sync");
    EXPECT_TRUE(drift_on(*b_, id)["has_conflict"]) << "a run alone settles nothing";
    // The choice under a key the command does not take is no choice: the
    // run holds the conflict as any run does, overwriting neither copy.
    ok_on(*b_, "trigger_sync", {{"keep_local_matter_id", id}});
    EXPECT_TRUE(drift_on(*b_, id)["has_conflict"]);
    EXPECT_EQ(price_on(*b_, id), 455000);
    EXPECT_EQ(price_on(*state_, id), 400000);
    // A taking the folder's copy (its own) leaves B's change waiting.
    EXPECT_EQ(ok("pull_matter_from_mirror", {{"matterId", id}}), true);
    EXPECT_TRUE(drift_on(*state_, id)["has_conflict"]);

    // B keeps its own copy: it goes over the folder's, and A takes it.
    json kept = ok_on(*b_, "trigger_sync", {{"keepLocalMatterId", id}});
    EXPECT_GE(kept["last_import_summary"]["data_files_written"], 1);
    EXPECT_EQ(pending_on(*b_), 0);
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["matters_imported"], 1);
    EXPECT_EQ(price_on(*state_, id), 455000);
    for (tb::AppState* s : {state_.get(), b_.get()}) {
        json d = drift_on(*s, id);
        EXPECT_FALSE(d["has_conflict"]) << d.dump();
        EXPECT_EQ(d["recommendation"], "Local and mirror are aligned.");
    }
    EXPECT_EQ(fail_on(*b_, "trigger_sync", {{"keepLocalMatterId", "no-such-matter"}}),
              "Validation error: The matter no-such-matter is not here to keep.");
}

// Both installations at the same version; A edits once and syncs, B edits
// twice (so B's version is the higher). What decides is the copy each last
// exchanged with the folder: both changed since, so neither is overwritten,
// the run says so, and each of the two choices settles it on both sides.
TEST_F(WholeMatterSync, EditsOnBothSidesSinceTheLastExchangeAreAConflictWhateverTheVersions) {
    for (const bool keep_local : {true, false}) {
        SCOPED_TRACE(keep_local ? "Keep local copy" : "Use mirror copy");
        const std::string id = shared_statement();
        ASSERT_EQ(matter_on(*state_, id)["sync_version"], matter_on(*b_, id)["sync_version"]);
        ok("update_matter", {{"input", {{"id", id}, {"title", "Purchase of 9 Harbour Row (A)"}}}});
        ok("trigger_sync");
        ok_on(*b_, "update_matter", {{"input", {{"id", id}, {"title", "Purchase of 9 Harbour Row (B)"}}}});
        set_price(*b_, id, 455000);
        ASSERT_GT(matter_on(*b_, id)["sync_version"], matter_on(*state_, id)["sync_version"]);

        const json b_run = ok_on(*b_, "trigger_sync")["last_import_summary"];
        EXPECT_EQ(b_run["matters_imported"], 0);
        EXPECT_EQ(b_run["skipped"], json::array({{{"matter_id", id}, {"title", "Purchase of 9 Harbour Row (B)"},
                                                  {"reason", tb::sync::kConflictSkipReason}}}));
        ok("trigger_sync");
        ok_on(*b_, "trigger_sync");  // a plain run settles nothing
        EXPECT_EQ(matter_on(*state_, id)["title"], "Purchase of 9 Harbour Row (A)");
        EXPECT_EQ(matter_on(*b_, id)["title"], "Purchase of 9 Harbour Row (B)");
        EXPECT_EQ(price_on(*b_, id), 455000);
        EXPECT_NE(price_on(*state_, id), 455000);
        EXPECT_EQ(matter_file(folder_, id)["payload"]["title"], "Purchase of 9 Harbour Row (A)");
        const json b_drift = drift_on(*b_, id);
        EXPECT_TRUE(b_drift["has_conflict"]) << b_drift.dump();
        EXPECT_FALSE(b_drift["mirror_would_win"]);
        EXPECT_EQ(b_drift["recommendation"], tb::sync::kConflictAdvice);
        const json a_drift = drift_on(*state_, id);
        EXPECT_TRUE(a_drift["has_conflict"]) << a_drift.dump();
        EXPECT_EQ(a_drift["recommendation"], tb::sync::kConflictElsewhereAdvice);

        if (keep_local) {
            ok_on(*b_, "trigger_sync", {{"keepLocalMatterId", id}});
            EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["matters_imported"], 1);
        } else {
            // One more edit after the change was held back: taking the
            // folder's copy still takes back the change B left in the folder.
            edit_on(*b_, id, "Searches back");
            EXPECT_EQ(ok_on(*b_, "pull_matter_from_mirror", {{"matterId", id}}), true);
            EXPECT_FALSE(fs::exists(folder_ / "qbr-data" / "held" / (id + ".json")));
        }
        const std::string title = keep_local ? "Purchase of 9 Harbour Row (B)" : "Purchase of 9 Harbour Row (A)";
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "settled" : "after another round on both sides");
            for (tb::AppState* s : {state_.get(), b_.get()}) {
                EXPECT_EQ(matter_on(*s, id)["title"], title);
                EXPECT_EQ(pending_on(*s), 0);
                const json d = drift_on(*s, id);
                EXPECT_FALSE(d["has_conflict"]) << d.dump();
                EXPECT_EQ(d["recommendation"], "Local and mirror are aligned.");
            }
            EXPECT_EQ(price_on(*b_, id), price_on(*state_, id));
            EXPECT_EQ(price_on(*b_, id) == 455000, keep_local);
            ok("trigger_sync");
            EXPECT_EQ(ok_on(*b_, "trigger_sync")["last_import_summary"]["skipped"], json::array());
        }
    }
}

// Installations that synced a matter before either kept the copy it last
// exchanged (no base on either side): a copy that differs crosses without a
// word only where one side alone can have changed, as when a side with
// nothing waiting takes the newer copy or a side's change goes over its own
// copy in the folder, and the base is kept from then on. A change on a side
// that cannot place the folder's copy is a conflict, whichever version is
// the higher: nothing is overwritten until the user keeps one copy.
TEST_F(WholeMatterSync, AMatterSyncedBeforeBasesWereKeptNeverOverwritesAnEdit) {
    struct Case {
        std::string name;
        int a_edits;  // A wrote the folder's copy and B took it
        int b_edits;
        bool conflict;
    };
    const std::vector<Case> cases = {
        {"neither side changed", 0, 0, false},
        {"changed on the side whose copy the folder holds", 2, 0, false},
        {"changed on the side that took the folder's copy", 0, 1, true},
        {"changed on both sides, more often here", 1, 2, true},
        {"changed on both sides, more often there", 2, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = shared_statement();
        auto bases_on = [&](tb::AppState& s) {
            auto db = s.lock_db();
            return db.value().conn().scalar_int(
                "SELECT COUNT(*) FROM sync_exchanged_matters WHERE matter_id = ?1 AND sync_version IS NOT NULL", id)
                .value();
        };
        // As an older installation's database holds it: no change of the
        // matter is made by taking its base away.
        for (tb::AppState* s : {state_.get(), b_.get()}) {
            const tb::db::KeepingVersions as_found;
            auto db = s->lock_db();
            ASSERT_TRUE(db.value().conn().execute("DELETE FROM sync_exchanged_matters WHERE matter_id = ?1", id).ok());
        }
        const std::string original = matter_on(*state_, id)["title"];
        auto retitle = [&](tb::AppState& s, const std::string& side, int edits) {
            std::string title = original;
            for (int i = 1; i <= edits; ++i) {
                title = original + " (" + side + std::to_string(i) + ")";
                ok_on(s, "update_matter", {{"input", {{"id", id}, {"title", title}}}});
            }
            return title;
        };
        const std::string a_title = retitle(*state_, "A", c.a_edits);
        if (c.a_edits > 0) {
            EXPECT_EQ(drift_on(*state_, id)["recommendation"],
                      "Local is newer — sync now to push your changes to the folder.")
                << "the folder holds A's own copy";
        }
        EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["skipped"], json::array());
        const std::string b_title = retitle(*b_, "B", c.b_edits);
        EXPECT_EQ(drift_on(*b_, id)["has_conflict"], c.conflict);
        const json b_run = ok_on(*b_, "trigger_sync")["last_import_summary"];
        ok("trigger_sync");
        ok_on(*b_, "trigger_sync");
        if (!c.conflict) {
            EXPECT_EQ(b_run["skipped"], json::array());
            for (tb::AppState* s : {state_.get(), b_.get()}) {
                EXPECT_EQ(matter_on(*s, id)["title"], a_title);
                EXPECT_EQ(drift_on(*s, id)["recommendation"], "Local and mirror are aligned.");
                EXPECT_EQ(pending_on(*s), 0);
                EXPECT_EQ(bases_on(*s), 1) << "the base is kept from now on";
            }
            continue;
        }
        EXPECT_EQ(b_run["skipped"], json::array({{{"matter_id", id}, {"title", b_title},
                                                  {"reason", tb::sync::kConflictSkipReason}}}));
        EXPECT_EQ(matter_on(*state_, id)["title"], a_title);
        EXPECT_EQ(matter_on(*b_, id)["title"], b_title);
        EXPECT_EQ(matter_file(folder_, id)["payload"]["title"], a_title);
        EXPECT_TRUE(drift_on(*b_, id)["has_conflict"]);
        // Keeping B's copy settles it on both sides.
        ok_on(*b_, "trigger_sync", {{"keepLocalMatterId", id}});
        EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["matters_imported"], 1);
        for (tb::AppState* s : {state_.get(), b_.get()}) {
            EXPECT_EQ(matter_on(*s, id)["title"], b_title);
            EXPECT_EQ(drift_on(*s, id)["recommendation"], "Local and mirror are aligned.");
        }
    }
}

// An installation left as a run stopped after writing its copy into the
// folder: the base it recorded is the copy before, the local matter has
// changed again since, and nobody else has written. Its own copy is told
// apart from another side's change by what this installation kept of it
// (the run's note that it was writing, the changes it delivered at the
// copy's time, or a change recorded here at the copy's version), and the
// next run sends the newer local copy without asking, whether a run of this
// build left the state or one of a build that noted nothing before writing.
TEST_F(WholeMatterSync, ARunStoppedAfterWritingItsCopyIsSettledByTheNextRun) {
    enum class Left { stopped_after_writing, processed_but_no_base, nothing_kept };
    struct Case {
        std::string name;
        Left left;
        std::function<void(const std::string&)> change;
    };
    const std::vector<Case> cases = {
        {"a run stopped once its files were written", Left::stopped_after_writing,
         [&](const std::string& id) { set_price(*state_, id, 398500); }},
        {"an older build's run: its changes marked delivered, its base not recorded", Left::processed_but_no_base,
         [&](const std::string& id) { set_price(*state_, id, 398500); }},
        {"an older build's run: nothing of it kept but the change recorded", Left::nothing_kept,
         [&](const std::string& id) { edit_on(*state_, id, "Contracts out"); }},
    };
    // A run of this build up to its files written, and no further.
    auto run_stopped_after_writing = [&] {
        const std::string at = tb::db::now_rfc3339();
        std::vector<tb::sync::ChangeFile> changes;
        {
            auto db = state_->lock_db();
            auto read = tb::sync::pending_change_files(db.value().conn(), at);
            ASSERT_TRUE(read.ok()) << read.error().message();
            changes = std::move(read).value();
            tb::sync::read_copies_under(changes, folder_);
            ASSERT_TRUE(tb::sync::find_told_bases(db.value().conn(), changes).ok());
        }
        ASSERT_TRUE(tb::sync::note_run_writing(*state_, at).ok());
        for (const auto& f : changes) {
            if (tb::sync::judge_delivery(f, f.there) != tb::sync::Delivery::write) continue;
            ASSERT_TRUE(tb::sync::write_change_file(folder_ / "qbr-data", f).ok());
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = shared_statement();
        const json before = matter_on(*state_, id);
        c.change(id);
        if (c.left == Left::stopped_after_writing) {
            run_stopped_after_writing();
        } else {
            ok("trigger_sync");
            const std::string written_at = matter_file(folder_, id)["mirrored_at"];
            exec("UPDATE sync_exchanged_matters SET sync_version = ?1, updated_at = ?2 WHERE matter_id = ?3",
                 before["sync_version"].get<std::int64_t>(), before["updated_at"].get<std::string>(), id);
            if (c.left == Left::nothing_kept)
                exec("UPDATE sync_outbox SET status = 'pending', processed_at = NULL WHERE processed_at = ?1",
                     written_at);
        }
        ASSERT_NE(matter_file(folder_, id)["payload"]["sync_version"], before["sync_version"]);
        set_price(*state_, id, 401000);
        const json drift = drift_on(*state_, id);
        EXPECT_FALSE(drift["has_conflict"]) << drift.dump();
        EXPECT_EQ(drift["recommendation"], "Local is newer — sync now to push your changes to the folder.");

        const json run = ok("trigger_sync")["last_import_summary"];
        EXPECT_EQ(run["skipped"], json::array());
        EXPECT_GE(run["data_files_written"], 1);
        const json local = matter_on(*state_, id);
        EXPECT_EQ(matter_file(folder_, id)["payload"]["sync_version"], local["sync_version"]);
        EXPECT_EQ(matter_file(folder_, id)["payload"]["updated_at"], local["updated_at"]);
        EXPECT_EQ(pending_on(*state_), 0);
        EXPECT_EQ(drift_on(*state_, id)["recommendation"], "Local and mirror are aligned.");
        // The other installation takes it as any change.
        EXPECT_EQ(ok_on(*b_, "trigger_sync")["last_import_summary"]["matters_imported"], 1);
        EXPECT_EQ(price_on(*b_, id), 401000);
    }
}

// A side that changed alone is sent or taken by a plain run, whichever
// version number it carries, and the drift says which a run will do.
TEST_F(WholeMatterSync, AChangeOnOneSideOnlyIsSentOrTakenAndTheAdviceSaysSo) {
    const std::string id = shared_statement();
    edit_on(*b_, id, "Deeds requested");
    EXPECT_EQ(drift_on(*b_, id)["recommendation"], "Local is newer — sync now to push your changes to the folder.");
    ok_on(*b_, "trigger_sync");
    const json a = drift_on(*state_, id);
    EXPECT_TRUE(a["mirror_would_win"]);
    EXPECT_FALSE(a["has_conflict"]);
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["matters_imported"], 1);
    EXPECT_EQ(matter_on(*state_, id)["internal_notes"], "Deeds requested");
    for (tb::AppState* s : {state_.get(), b_.get()})
        EXPECT_EQ(drift_on(*s, id)["recommendation"], "Local and mirror are aligned.");
}

TEST_F(WholeMatterSync, ACopyNamedAfterAnotherMatterOrWithAForgedTitleIsNeverTaken) {
    sync_to_folder(*state_, folder_.string());
    auto m = matter("m-real", 5, "2025-03-01T10:00:00Z", "Taken under a false name");
    put_file("qbr-data/matter/m-other.json",
             json{{"entity_id", "m-real"}, {"entity_type", "matter"}, {"mirrored_at", "2025-03-01T10:00:00Z"},
                  {"operation", "update"}, {"payload", json::parse(tb::json::to_text_sorted(m))}}
                 .dump());
    // Nor is one whose title would be refused when typed.
    put_update(matter("m-forged", 5, "2025-03-01T10:00:00Z", std::string("FORGED\x01TITLE")));
    json run = ok("trigger_sync");
    EXPECT_EQ(run["last_import_summary"]["matters_imported"], 0);
    EXPECT_EQ(run["last_import_summary"]["matters_skipped"], 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id IN ('m-real', 'm-other', 'm-forged')"), 0);
    // The run names the matters it left aside and why, as the import gave it:
    // the file under the name it bears.
    json skipped = run["last_import_summary"]["skipped"];
    ASSERT_EQ(skipped.size(), 2u) << skipped.dump();
    if (skipped[0]["matter_id"] != "m-forged") std::swap(skipped[0], skipped[1]);
    EXPECT_EQ(skipped[0]["matter_id"], "m-forged");
    EXPECT_EQ(skipped[0]["title"], "FORGEDTITLE") << "shown without its control character";
    const std::string reason = skipped[0]["reason"];
    EXPECT_EQ(reason.rfind("The folder's copy could not be taken: ", 0), 0u) << reason;
    EXPECT_GT(reason.size(), std::string("The folder's copy could not be taken: ").size());
    EXPECT_EQ(skipped[1]["matter_id"], "m-other");
    EXPECT_NE(skipped[1]["reason"].get<std::string>().find("holds another matter (m-real)"), std::string::npos)
        << skipped[1].dump();
}

// One run reads the tools' work of many matters together; each matter's file
// carries its own work, exactly as that matter alone reads, and another
// installation takes each whole. Rows hanging from a matter's rows (a
// property's folios) go with that matter only.
TEST_F(WholeMatterSync, ManyMattersInOneRunEachCarryTheirOwnWork) {
    sync_to_folder(*state_, folder_.string());
    second();
    std::vector<std::string> ids;
    for (const char* title : {"Purchase of 1 Quay Street", "Purchase of 2 Quay Street", "Purchase of 3 Quay Street"}) {
        json m = ok("create_matter", {{"input", {{"title", title}, {"profile_id", "profile-master"},
                                                 {"matter_type", "residential_purchase"},
                                                 {"tool_ids", {"pra-builder", "closing-statement"}}}}});
        ids.push_back(m["id"]);
    }
    // The last matter keeps nothing in either tool.
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
        ok("pra_load_sample_data", {{"matterId", ids[i]}});
        ok("cs_load_sample_data", {{"matterId", ids[i]}});
    }
    ok("trigger_sync");
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        std::map<std::string, std::string> alone;
        {
            auto db = state_->lock_db();
            auto works = tb::travel::read_all_matter_work(db.value().conn(), id);
            ASSERT_TRUE(works.ok()) << works.error().message();
            alone = works.value();
        }
        std::ifstream in(folder_ / "qbr-data" / "matter" / (id + ".json"));
        const json file = json::parse(in);
        json expected = json::object();
        for (const auto& [tool, text] : alone) expected[tool] = json::parse(text);
        EXPECT_EQ(file["tools"], expected);
        EXPECT_EQ(file["tools"].empty(), id == ids.back());
        if (id != ids.back()) {
            EXPECT_TRUE(file["tools"].contains("closing-statement"));
            EXPECT_FALSE(file["tools"]["pra-builder"]["tables"]["pra_folios"].empty());
        }
    }
    EXPECT_EQ(ok_on(*b_, "trigger_sync")["last_import_summary"]["matters_imported"], 3);
    for (std::size_t i = 0; i + 1 < ids.size(); ++i)
        EXPECT_EQ(ok_on(*b_, "pra_get_detail", {{"matterId", ids[i]}}), ok("pra_get_detail", {{"matterId", ids[i]}}));
}

// A newer copy that no longer holds a row hanging from one of its matter's
// rows (a property's folio) has that row deleted here, with one run taking
// several matters together; the matter's other folios, and those of the
// other matters, stay.
TEST_F(WholeMatterSync, ARowHangingFromTheMattersRowsGoesWhenTheNewerCopyLacksIt) {
    sync_to_folder(*state_, folder_.string());
    tb::AppState& b = second();
    std::vector<std::string> ids;
    for (const char* title : {"Purchase of 5 Quay Street", "Purchase of 6 Quay Street"}) {
        json m = ok("create_matter", {{"input", {{"title", title}, {"profile_id", "profile-master"},
                                                 {"matter_type", "residential_purchase"},
                                                 {"tool_ids", {"pra-builder"}}}}});
        ids.push_back(m["id"]);
        ok("pra_load_sample_data", {{"matterId", ids.back()}});
    }
    ok("trigger_sync");
    ASSERT_EQ(ok_on(b, "trigger_sync")["last_import_summary"]["matters_imported"], 2);
    auto folios_on_b = [&](const std::string& matter_id) {
        std::vector<std::string> out;
        auto db = b.lock_db();
        EXPECT_TRUE(db.value()
                        .conn()
                        .query("SELECT f.id FROM pra_folios f JOIN pra_properties p ON p.id = f.property_id WHERE "
                               "p.matter_id = ?1 ORDER BY f.id",
                               [&](const tb::db::Row& r) { out.push_back(r.text(0)); }, matter_id)
                        .ok());
        return out;
    };
    const auto first_before = folios_on_b(ids[0]), second_before = folios_on_b(ids[1]);
    ASSERT_FALSE(first_before.empty());
    ASSERT_FALSE(second_before.empty());

    // Another installation's newer copy of the first matter, one folio fewer.
    json file = matter_file(folder_, ids[0]);
    auto& folios = file["tools"]["pra-builder"]["tables"]["pra_folios"];
    const std::string dropped = folios[0]["id"];
    folios.erase(0);
    file["payload"]["sync_version"] = file["payload"]["sync_version"].get<std::int64_t>() + 1;
    put_file("qbr-data/matter/" + ids[0] + ".json", file.dump());

    EXPECT_EQ(ok_on(b, "trigger_sync")["last_import_summary"]["matters_imported"], 1);
    std::vector<std::string> kept;
    for (const auto& f : first_before)
        if (f != dropped) kept.push_back(f);
    EXPECT_EQ(folios_on_b(ids[0]), kept);
    EXPECT_EQ(folios_on_b(ids[1]), second_before);
}

// A row a tool deletes outright is gone from the other installation too once
// the newer copy of its matter arrives, and does not come back when that
// installation sends the matter out again.
TEST_F(WholeMatterSync, ARowDeletedOnOneSideIsDeletedOnTheOther) {
    sync_to_folder(*state_, folder_.string());
    second();
    const std::string id = estate("Máire Ní Bhriain");
    for (const char* gift : {"gift-kept", "gift-deleted"}) add_gift(gift, id, "Máire Ní Bhriain");
    ok("trigger_sync");
    ok_on(*b_, "trigger_sync");
    ASSERT_EQ(gifts_on(*b_, id), (std::vector<std::string>{"gift-deleted", "gift-kept"}));

    ok("it_delete_gift", {{"giftId", "gift-deleted"}});
    edit_on(*state_, id, "Gift to Cian withdrawn");
    ok("trigger_sync");
    EXPECT_EQ(ok_on(*b_, "trigger_sync")["last_import_summary"]["matters_imported"], 1);
    EXPECT_EQ(gifts_on(*b_, id), std::vector<std::string>{"gift-kept"});

    // B's next copy goes out without it, and A keeps it deleted.
    edit_on(*b_, id, "Checked the register");
    ok_on(*b_, "trigger_sync");
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["matters_imported"], 1);
    EXPECT_EQ(gifts_on(*state_, id), std::vector<std::string>{"gift-kept"});
    EXPECT_EQ(gifts_on(*b_, id), std::vector<std::string>{"gift-kept"});
    EXPECT_EQ(matter_on(*state_, id)["internal_notes"], "Checked the register");
}

// The same when the deleted row was the tool's last for the matter: the copy
// then carries nothing of the tool, but lists it among the sender's tools,
// so the other installation deletes its row too and never sends it back.
TEST_F(WholeMatterSync, AToolsLastRowDeletedOnOneSideIsDeletedOnTheOther) {
    sync_to_folder(*state_, folder_.string());
    second();
    const std::string id = estate("Nóra Ní Dhubhghaill");
    add_gift("gift-only", id, "Nóra Ní Dhubhghaill");
    ok("trigger_sync");
    ok_on(*b_, "trigger_sync");
    ASSERT_EQ(gifts_on(*b_, id), std::vector<std::string>{"gift-only"});

    ok("it_delete_gift", {{"giftId", "gift-only"}});
    edit_on(*state_, id, "Gift to Cian withdrawn");
    ok("trigger_sync");
    EXPECT_EQ(ok_on(*b_, "trigger_sync")["last_import_summary"]["matters_imported"], 1);
    EXPECT_EQ(gifts_on(*b_, id), std::vector<std::string>{});

    edit_on(*b_, id, "Checked the register");
    ok_on(*b_, "trigger_sync");
    EXPECT_EQ(ok("trigger_sync")["last_import_summary"]["matters_imported"], 1);
    EXPECT_EQ(gifts_on(*state_, id), std::vector<std::string>{});
    EXPECT_EQ(gifts_on(*b_, id), std::vector<std::string>{});
    EXPECT_EQ(matter_on(*state_, id)["internal_notes"], "Checked the register");
}

// A copy without a tool's work clears that tool's rows only when it lists
// the tool among the sender's: one that does not (the sender lacks the
// tool), or an older copy with no list at all, leaves them as they are. The
// same holds for a copy the user takes from the folder by hand.
TEST_F(WholeMatterSync, ACopyClearsOnlyAToolItListsAsTheSenders) {
    sync_to_folder(*state_, folder_.string());
    const std::string id = estate("Peadar Ó Dónaill");
    add_gift("gift-only", id, "Peadar Ó Dónaill");
    ok("trigger_sync");
    const json with_gift = matter_file(folder_, id);
    ok("it_delete_gift", {{"giftId", "gift-only"}});
    edit_on(*state_, id, "Gift withdrawn");
    ok("trigger_sync");
    const json without = matter_file(folder_, id);
    ASSERT_FALSE(without["tools"].contains("inheritance-tax")) << without.dump();

    struct Case {
        const char* name;
        std::function<void(json&)> change;
        bool kept;
        bool pulled = false;  // taken with pull_matter_from_mirror rather than by a run
    };
    const std::vector<Case> cases = {
        {"as sent", [](json&) {}, false},
        {"as sent, pulled", [](json&) {}, false, true},
        {"the tool not listed",
         [](json& f) {
             json listed = json::array();
             for (const auto& t : f["installed_tools"])
                 if (t != "inheritance-tax") listed.push_back(t);
             ASSERT_LT(listed.size(), f["installed_tools"].size());
             f["installed_tools"] = listed;
         },
         true},
        {"an older copy, with no list", [](json& f) { ASSERT_EQ(f.erase("installed_tools"), 1u); }, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // An installation of its own, with a folder of its own.
        const fs::path home = dir_.path() / ("other-" + std::to_string(i));
        const fs::path folder = home / "shared";
        auto made = tb::setup_hook(home / "data", std::make_shared<tb::EventBus>());
        ASSERT_TRUE(made.ok()) << made.error().message();
        tb::AppState& other = *made.value();
        other.set_session(tb::Session{"profile-master", true});
        sync_to_folder(other, folder.string());
        auto lay = [&](const json& file) {
            fs::create_directories(folder / "qbr-data" / "matter");
            std::ofstream(folder / "qbr-data" / "matter" / (id + ".json"), std::ios::binary) << file.dump();
        };
        lay(with_gift);
        ok_on(other, "trigger_sync");
        ASSERT_EQ(gifts_on(other, id), std::vector<std::string>{"gift-only"});
        json file = without;
        c.change(file);
        lay(file);
        if (c.pulled) EXPECT_EQ(ok_on(other, "pull_matter_from_mirror", {{"matterId", id}}), true);
        else EXPECT_EQ(ok_on(other, "trigger_sync")["last_import_summary"]["matters_imported"], 1);
        EXPECT_EQ(gifts_on(other, id).size(), c.kept ? 1u : 0u);
    }
}

// Copies taken in one run are written together; two of them that bring a row
// of the same id each keep a row of their own, one of them under a new id.
TEST_F(WholeMatterSync, TwoCopiesBringingOneRowIdInOneRunEachKeepTheirOwn) {
    sync_to_folder(*state_, folder_.string());
    second();
    const std::string first = estate("Seán Ó Ceallaigh");
    add_gift("gift-shared", first, "Seán Ó Ceallaigh");
    ok("trigger_sync");
    // A second matter's copy made from the first, its gift's id unchanged.
    json copy;
    {
        std::ifstream in(folder_ / "qbr-data" / "matter" / (first + ".json"));
        copy = json::parse(in);
    }
    ASSERT_TRUE(copy["tools"].contains("inheritance-tax")) << copy.dump();
    const std::string second_id = "matter-copied-estate";
    copy["entity_id"] = second_id;
    copy["payload"]["id"] = second_id;
    copy["payload"]["title"] = "Estate of Peig Ní Cheallaigh";
    copy["tools"]["inheritance-tax"]["matter_id"] = second_id;
    put_file("qbr-data/matter/" + second_id + ".json", copy.dump());

    EXPECT_EQ(ok_on(*b_, "trigger_sync")["last_import_summary"]["matters_imported"], 2);
    std::map<std::string, std::vector<std::string>> by_matter;
    for (const auto& g : ok_on(*b_, "it_list_gifts", {{"profileId", "profile-master"}}))
        by_matter[g.value("source_matter_id", "")].push_back(g["id"]);
    ASSERT_EQ(by_matter.size(), 2u);
    ASSERT_EQ(by_matter[first].size(), 1u);
    ASSERT_EQ(by_matter[second_id].size(), 1u);
    EXPECT_NE(by_matter[first][0], by_matter[second_id][0]);
    EXPECT_TRUE(by_matter[first][0] == "gift-shared" || by_matter[second_id][0] == "gift-shared");
}

// A will with a document generated from a built-in template crosses the
// folder: the document points at the receiving installation's own template.
TEST_F(WholeMatterSync, AGeneratedWillArrivesPointingAtTheReceiversTemplate) {
    sync_to_folder(*state_, folder_.string());
    tb::AppState& b = second();
    json m = ok("create_matter", {{"input", {{"title", "Will of Seán Byrne"}, {"profile_id", "profile-master"},
                                             {"matter_type", "will_estate_planning"}, {"tool_ids", {"will-drafter"}}}}});
    const std::string id = m["id"];
    ok("wd_load_sample_data", {{"matterId", id}});
    const std::string template_id =
        text("SELECT id FROM wd_templates WHERE template_key = 'simple_will' AND is_system = 1 AND deleted_at IS NULL");
    ok("wd_generate_document", {{"input", {{"matter_id", id}, {"template_id", template_id}, {"draft_html", nullptr},
                                           {"actor_profile_id", "profile-master"}}}});
    ok("trigger_sync");
    EXPECT_EQ(ok_on(b, "trigger_sync")["last_import_summary"]["matters_imported"], 1);
    const json generated = ok_on(b, "wd_list_generated", {{"matterId", id}});
    ASSERT_EQ(generated.size(), 1u);
    auto db = b.lock_db();
    const auto theirs = db.value().conn().scalar_text(
        "SELECT id FROM wd_templates WHERE template_key = 'simple_will' AND is_system = 1 AND deleted_at IS NULL");
    ASSERT_TRUE(theirs.ok() && theirs.value());
    EXPECT_NE(*theirs.value(), template_id) << "each installation's built-in template has an id of its own";
    EXPECT_EQ(db.value().conn().scalar_text("SELECT template_id FROM wd_generated_documents WHERE matter_id = ?1", id)
                  .value()
                  .value_or(""),
              *theirs.value());
}

// Two installations whose own matters each have an invoice of the same
// number, and each the master's timer running on its own matter: after
// three rounds through the folder each holds both invoices, its own as it
// was and the other's under its own next number, and each timer runs on
// as it was after every round.
TEST_F(WholeMatterSync, InvoicesOfOneNumberOnTwoSidesBothArriveOnEach) {
    sync_to_folder(*state_, folder_.string());
    tb::AppState& b = second();
    const std::string on_a = billed_matter_on(*state_, "Purchase of 4 Quay Street");
    const std::string on_b = billed_matter_on(b, "Sale of 12 Mill Lane");
    {
        auto db = b.lock_db();
        ASSERT_TRUE(db.value().conn().execute("UPDATE trb_invoices SET gross_cents = 61500").ok());
    }
    auto start_timer_on = [&](tb::AppState& s, const std::string& matter_id, const std::string& draft) {
        std::string staff;
        {
            auto db = s.lock_db();
            staff = db.value().conn().scalar_text(
                "SELECT id FROM trb_staff_members WHERE profile_id = 'profile-master' LIMIT 1").value().value_or("");
        }
        return ok_on(s, "trb_start_timer", {{"input", {{"profile_id", "profile-master"}, {"matter_id", matter_id},
                                                       {"staff_id", staff}, {"description_draft", draft},
                                                       {"category_draft", "general"}}}});
    };
    const json timer_a = start_timer_on(*state_, on_a, "Reading the title");
    const json timer_b = start_timer_on(b, on_b, "Call with the vendor");
    ASSERT_EQ(timer_b["matter_id"], on_b);
    auto timer_on = [&](tb::AppState& s) { return ok_on(s, "trb_get_active_timer", {{"profileId", "profile-master"}}); };
    const auto mine_a = invoices_on(*state_, {on_a});
    const auto mine_b = invoices_on(b, {on_b});
    ASSERT_EQ(mine_a.at(on_a), mine_b.at(on_b)) << "the same number on both sides";
    const std::string number = mine_a.at(on_a)[0];
    const std::string next = number.substr(0, number.size() - 4) + "0002";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ok("trigger_sync");
        ok_on(b, "trigger_sync");
        EXPECT_EQ(timer_on(*state_), timer_a);
        EXPECT_EQ(timer_on(b), timer_b);
        const json own_b = ok_on(b, "trb_list_invoices", {{"matterId", on_b}});
        EXPECT_EQ(own_b[0]["invoice_number"], number);
        EXPECT_EQ(own_b[0]["gross_cents"], 61500);
        EXPECT_EQ(invoices_on(*state_, {on_a}).at(on_a), std::vector<std::string>{number});
        const json a_tables = matter_file(folder_, on_a)["tools"]["time-billing"]["tables"];
        EXPECT_FALSE(a_tables.value("trb_active_timers", json::array()).empty())
            << "A's timer goes out with its matter, and B keeps its own";
    }
    ok("trigger_sync");
    const auto a_holds = invoices_on(*state_, {on_a, on_b});
    const auto b_holds = invoices_on(b, {on_a, on_b});
    EXPECT_EQ(a_holds.at(on_a), std::vector<std::string>{number});
    EXPECT_EQ(a_holds.at(on_b), std::vector<std::string>{next});
    EXPECT_EQ(b_holds.at(on_b), std::vector<std::string>{number});
    EXPECT_EQ(b_holds.at(on_a), std::vector<std::string>{next});
    EXPECT_EQ(ok_on(b, "trb_list_invoices", {{"matterId", on_b}})[0]["gross_cents"], 61500);
    EXPECT_EQ(ok_on(*state_, "trb_list_invoices", {{"matterId", on_b}})[0]["gross_cents"], 61500);
}

// A copy whose row a save would refuse is not taken: that matter alone is
// passed over with the tool's own save's words, and nothing of it is written.
TEST_F(WholeMatterSync, ACopyWithARowASaveWouldRefuseIsPassedOverWithItsReason) {
    sync_to_folder(*state_, folder_.string());
    tb::AppState& b = second();
    const std::string id = refused_rows::worked_matter(*state_, "Purchase of 3 Strand Road");
    const std::string here = refused_rows::worked_matter(b, "Another matter here");
    ok("trigger_sync");
    const json good = matter_file(folder_, id);
    const std::string before = refused_rows::counts(b);
    for (const auto& c : refused_rows::cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(good["tools"].contains(c.tool_id));
        json file = good;
        const std::string row = refused_rows::change_work(c, file["tools"][c.tool_id]);
        put_file("qbr-data/matter/" + id + ".json", file.dump());
        json run = ok_on(b, "trigger_sync");
        EXPECT_EQ(run["last_import_summary"]["matters_imported"], 0);
        EXPECT_EQ(refused_rows::counts(b), before);
        EXPECT_TRUE(ok_on(b, "trb_list_time_entries", {{"filter", json::object()}, {"viewerProfileId", nullptr},
                                                       {"viewerIsMaster", true}})
                        .is_array());
        // The refusal the run reports the matter with.
        const std::string reason = refused_rows::save_refusal(b, c, here);
        auto db = b.lock_db();
        auto refused = tb::travel::restore_matter_work(db.value().conn(), c.tool_id, id, file["tools"][c.tool_id].dump());
        ASSERT_FALSE(refused.ok());
        const std::string why = "its row " + row + " of " + c.table + " is refused: " + reason;
        EXPECT_EQ(refused.error().message(),
                  "Validation error: The " + c.tool_id + " work in this package cannot be used: " + why);
        // The run's status names the matter by its title, with that refusal
        // said of the folder's copy it came in.
        EXPECT_EQ(run["last_import_summary"]["skipped"],
                  json::array({{{"matter_id", id},
                                {"title", "Purchase of 3 Strand Road"},
                                {"reason", "The folder's copy could not be taken: Validation error: The " + c.tool_id +
                                               " work in this copy cannot be used: " + why}}}));
    }
    // The copy as sent is taken.
    put_file("qbr-data/matter/" + id + ".json", good.dump());
    EXPECT_EQ(ok_on(b, "trigger_sync")["last_import_summary"]["matters_imported"], 1);
}

// A tool's stored document holding one id twice, not saved since, goes to
// the folder as its page reads it: the other installation, whose checks
// refuse a repeat as a save does, takes the matter with every entry under
// the ids the sender shows, and neither side sees a change after.
TEST_F(WholeMatterSync, AStoredRepeatNeverSavedSinceArrivesAsTheSendingPageReadsIt) {
    struct Sent {
        const char* tool;   // the tool's command prefix
        const char* table;  // the row holding the stored document
        const char* list;   // the list as a JSON pointer into the answer
        const char* entry;  // an entry of that list
    };
    const Sent cases[] = {
        {"it", "it_matter_data", "/beneficiaries",
         R"({"id":"","full_name":"Niamh Byrne","relationship":"daughter","group":"group_a","residue_pct":50.0,)"
         R"("specific_legacy":null,"is_minor":false,"pps_number":null,"reliefs":[],"relief_answers":{}})"},
        {"wd", "wd_matter_meta", "/executors",
         R"({"id":"","full_name":"Aoife Byrne","address":"","relationship":null,"is_primary":true,)"
         R"("is_substitute":false,"is_professional":false})"},
        {"fls", "fls_matter_meta", "/executors",
         R"({"id":"","full_name":"Aoife Byrne","address":"","relationship":null,"is_primary":true,)"
         R"("is_substitute":false,"is_professional":false})"},
    };
    sync_to_folder(*state_, folder_.string());
    tb::AppState& b = second();
    for (const Sent& s : cases) {
        SCOPED_TRACE(s.tool);
        const std::string tool = s.tool;
        const json::json_pointer at(s.list);
        const std::string id = ok("create_matter", {{"input", {{"title", "Estate of Nóra Byrne"},
                                                               {"profile_id", "profile-master"},
                                                               {"matter_type", "probate_estate_sale"}}}})
                                   .value("id", "");
        ASSERT_FALSE(id.empty());
        json d = ok(tool + "_get_detail", {{"matterId", id}});
        d[at] = json::array({json::parse(s.entry), json::parse(s.entry)});
        const json saved = ok(tool + "_save_detail", {{"detail", d}})[at];
        ASSERT_EQ(saved.size(), 2u);
        exec(std::string("UPDATE ") + s.table + " SET data_json = replace(data_json, ?1, ?2) WHERE matter_id = ?3",
             saved[1]["id"].get<std::string>(), saved[0]["id"].get<std::string>(), id);
        const json shown = ok(tool + "_get_detail", {{"matterId", id}})[at];
        ASSERT_EQ(shown.size(), 2u);
        ASSERT_NE(shown[1]["id"], shown[0]["id"]);

        ok("trigger_sync");
        const json run = ok_on(b, "trigger_sync");
        EXPECT_EQ(run["last_import_summary"]["matters_imported"], 1) << run["last_import_summary"].dump();
        EXPECT_EQ(ok_on(b, tool + "_get_detail", {{"matterId", id}})[at], shown);
        EXPECT_EQ(pending_on(b), 0) << "what arrived is not sent back out";
        ok("trigger_sync");
        EXPECT_EQ(ok_on(b, "trigger_sync")["last_import_summary"]["matters_imported"], 0);
        for (tb::AppState* side : {state_.get(), &b})
            EXPECT_EQ(ok_on(*side, "get_matter_mirror_drift", {{"matterId", id}})["recommendation"],
                      "Local and mirror are aligned.");
    }
}

// A copy far larger than a sync run holds whole (a hundred thousand time
// entries) is taken a piece at a time: every entry arrives and nothing is
// left aside. A copy whose rows hold a column this installation lacks is
// never taken, and the run names it with why.
TEST_F(WholeMatterSync, AHundredThousandTimeEntriesArriveAndAnUnknownColumnIsNamed) {
    sync_to_folder(*state_, folder_.string());
    const std::string id = billed_matter_on(*state_, "Litigation of many hours");
    ok("trigger_sync");
    const json pushed = matter_file(folder_, id);
    auto with_entries = [&](const std::string& matter_id, int n, const json& change) {
        put_copy_with_entries(pushed, matter_id, n, change);
    };
    with_entries("many-hours", 100'000, json::object());
    with_entries("odd-column", 3, {{"overtime_rate", 2}});

    tb::AppState& b = second();
    const json run = ok_on(b, "trigger_sync")["last_import_summary"];
    EXPECT_EQ(entries_on(b, "many-hours"), 100'000);
    EXPECT_EQ(entries_on(b, "odd-column"), 0);
    ASSERT_EQ(run["skipped"].size(), 1u) << run["skipped"].dump();
    EXPECT_EQ(run["skipped"][0]["matter_id"], "odd-column");
    EXPECT_NE(run["skipped"][0]["reason"].get<std::string>().find(
                  "holds overtime_rate, a column this installation's trb_time_entries does not have"),
              std::string::npos)
        << run["skipped"][0].dump();
    EXPECT_EQ(run["matters_imported"], 2) << "the pushed matter and the large copy";
}

// The user's choice of the folder's copy takes one too large to take with
// the others as it takes any: its rows arrive a piece at a time.
TEST_F(WholeMatterSync, TheFoldersCopyChosenArrivesWholeWhenTakenInPieces) {
    sync_to_folder(*state_, folder_.string());
    const std::string id = billed_matter_on(*state_, "Litigation of some hours");
    ok("trigger_sync");
    tb::AppState& b = second();
    ok_on(b, "trigger_sync");
    ASSERT_EQ(entries_on(b, id), 1);
    put_copy_with_entries(matter_file(folder_, id), id, 300, json::object());
    EXPECT_EQ(ok_on(b, "pull_matter_from_mirror", {{"matterId", id}}), true);
    EXPECT_EQ(entries_on(b, id), 300);
}

// A copy too large to take whole, newer than the matter here, whose key date
// is no calendar day: the run leaves it aside naming the date, the drift
// read names it beforehand, a pull of it answers that refusal, and none of
// its rows is taken.
TEST_F(WholeMatterSync, ACopyTakenInPiecesWithAKeyDateThatIsNoDayIsRefusedWhole) {
    sync_to_folder(*state_, folder_.string());
    const std::string id = billed_matter_on(*state_, "Litigation of undated hours");
    ok("trigger_sync");
    tb::AppState& b = second();
    ok_on(b, "trigger_sync");
    ASSERT_EQ(entries_on(b, id), 1);
    const json here = matter_on(b, id);
    json pushed = matter_file(folder_, id);
    pushed["payload"]["key_dates"]["completion"] = "next Tuesday";
    pushed["payload"]["sync_version"] = pushed["payload"]["sync_version"].get<std::int64_t>() + 1;
    put_copy_with_entries(pushed, id, 3000, json::object());
    const std::string refusal = "Validation error: Completion date must be a date (YYYY-MM-DD)";

    const json run = ok_on(b, "trigger_sync")["last_import_summary"];
    EXPECT_EQ(run["skipped"], json::array({{{"matter_id", id}, {"title", "Litigation of undated hours"},
                                            {"reason", "The folder's copy could not be taken: " + refusal}}}));
    EXPECT_EQ(ok_on(b, "get_matter_mirror_drift", {{"matterId", id}})["mirror_refused"], refusal);
    EXPECT_EQ(fail_on(b, "pull_matter_from_mirror", {{"matterId", id}}), refusal);
    EXPECT_EQ(entries_on(b, id), 1);
    EXPECT_EQ(matter_on(b, id), here);
}

// A newer copy with a time entry whose duration is words, whole or too
// large to take whole: the run leaves it aside with the save's refusal, the
// drift read names that refusal beforehand, a pull of it answers it, and
// nothing of the copy is taken.
TEST_F(WholeMatterSync, ACopyWithARowASaveWouldRefuseIsNamedAndRefusedWhole) {
    sync_to_folder(*state_, folder_.string());
    const std::string id = billed_matter_on(*state_, "Litigation of worded hours");
    ok("trigger_sync");
    tb::AppState& b = second();
    ok_on(b, "trigger_sync");
    ASSERT_EQ(entries_on(b, id), 1);
    const json here = matter_on(b, id);
    const std::string taken = "The folder's copy could not be taken: ";
    for (int entries : {1, 3000}) {
        SCOPED_TRACE(entries);
        json pushed = matter_file(folder_, id);
        pushed["payload"]["sync_version"] = pushed["payload"]["sync_version"].get<std::int64_t>() + 1;
        pushed["payload"]["title"] = "Litigation of worded hours (elsewhere)";
        put_copy_with_entries(pushed, id, entries, {{"duration_minutes", "sixty"}});
        const json run = ok_on(b, "trigger_sync")["last_import_summary"];
        ASSERT_EQ(run["skipped"].size(), 1u) << run.dump();
        const std::string reason = run["skipped"][0]["reason"];
        ASSERT_EQ(reason.rfind(taken, 0), 0u) << reason;
        const std::string refusal = reason.substr(taken.size());
        // The refusal names what the work came in: the folder's copy, not a package.
        const std::string opening =
            "Validation error: The time-billing work in this copy cannot be used: its row entry-0 of trb_time_entries "
            "is refused: ";
        EXPECT_EQ(refusal.rfind(opening, 0), 0u) << refusal;
        EXPECT_EQ(ok_on(b, "get_matter_mirror_drift", {{"matterId", id}})["mirror_refused"], refusal);
        EXPECT_EQ(fail_on(b, "pull_matter_from_mirror", {{"matterId", id}}), refusal);
        EXPECT_EQ(entries_on(b, id), 1);
        EXPECT_EQ(matter_on(b, id), here);
    }
}

// A copy taken in pieces holds its matter as a large import does: a save of
// the matter sent between two pieces, which the run's last transaction would
// write over, is refused in words, and the matter is free again once the
// copy stands.
TEST_F(WholeMatterSync, AMatterTakenInPiecesRefusesASaveUntilTheCopyStands) {
    sync_to_folder(*state_, folder_.string());
    const std::string id = billed_matter_on(*state_, "Litigation of held hours");
    ok("trigger_sync");
    tb::AppState& b = second();
    ok_on(b, "trigger_sync");
    put_copy_with_entries(matter_file(folder_, id), id, 3000, json::object());
    std::string refused;
    std::optional<tb::Answer> pulled;
    {
        HeldPoint held(tb::long_work::kPieceCommittedHold, 3);
        auto pending = std::async(std::launch::async, [&] {
            return tb::Registry::global().invoke(&b, "pull_matter_from_mirror", {{"matterId", id}});
        });
        ASSERT_TRUE(held.wait_reached());
        refused = fail_on(b, "update_matter", {{"input", {{"id", id}, {"title", "Renamed meanwhile"}}}});
        held.release();
        pulled = pending.get();
    }
    EXPECT_EQ(refused, std::string("Validation error: ") + tb::long_work::kHeldRowRefusal);
    ASSERT_TRUE(pulled && pulled->ok) << (pulled ? pulled->error_text() : "no command");
    EXPECT_EQ(entries_on(b, id), 3000);
    EXPECT_EQ(ok_on(b, "update_matter", {{"input", {{"id", id}, {"title", "Renamed after"}}}})["title"], "Renamed after");
}

}  // namespace
}  // namespace tbtest
