// A hand-off package larger than one short write is written in pieces: the
// matter arrives as it does written whole, a save is answered between the
// pieces, and a refusal, a failing database or a crash after the first piece
// takes every piece back. What a package holds that this installation cannot
// take is refused by name, or named in the answer as left aside.
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "matters/matters_fixture.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/long_work/undo_journal.hpp"
#include "services/matter_handoff_import.hpp"
#include "support/held_point.hpp"
#include "support/refused_rows.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

// The tools' reads of a worked matter (support/refused_rows.hpp) whose
// answers must be the same whichever way the package was written.
const std::vector<std::string> kReads = {"trb_get_detail", "trb_list_invoices", "trb_get_matter_wip",
                                         "bundle_get_detail", "ca_get_detail", "wd_get_detail",
                                         "fls_get_detail", "aft_get_detail", "rot_list_chase_log", "it_get_detail"};

class MatterInPieces : public MattersFixture {
protected:
    std::map<std::string, json> answers_of(const std::string& matter_id) {
        std::map<std::string, json> out;
        for (const auto& r : kReads) out[r] = without_stamps(ok(r, {{"matterId", matter_id}}));
        return out;
    }
    std::string handoff(const std::string& matter_id, const fs::path& keep_as) {
        const std::string path = ok("export_matter_handoff", {{"id", matter_id}});
        fs::copy_file(path, keep_as, fs::copy_options::overwrite_existing);
        return keep_as.string();
    }
    json import(const std::string& package) {
        return ok("import_matter_handoff", {{"zipPath", package}, {"content", nullptr}});
    }
    json args(const std::string& package) { return {{"zipPath", package}, {"content", nullptr}}; }
    // A fresh installation, the master signed in.
    void fresh(TempDir& dir) {
        ASSERT_NO_FATAL_FAILURE(open_installation(dir.path()));
        sign_in_master();
    }
    // Every row the worked matter's tools keep, as stored, with the matter's
    // own row and documents: what a refused import must leave as it was.
    std::string footprint(const std::string& matter_id) {
        std::string out;
        auto db = state_->lock_db();
        auto& c = db.value().conn();
        std::vector<std::string> tables;
        (void)c.query("SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE '%matter_id%' ORDER BY name",
                      [&](const tb::db::Row& r) { tables.push_back(r.text(0)); });
        for (const auto& t : tables) {
            out += "## " + t + "\n";
            auto r = c.query("SELECT * FROM \"" + t + "\" WHERE matter_id = ?1 ORDER BY rowid",
                             [&](const tb::db::Row& row) {
                                 for (int i = 0; i < row.column_count(); ++i)
                                     out += (row.is_null(i) ? std::string("NULL") : row.text(i)) + "|";
                                 out += "\n";
                             },
                             matter_id);
            (void)r;
        }
        return out;
    }
    // A time-billing matter with its sample entries, handed off into
    // `carried`: its id and the package.
    struct Hours {
        std::string id, package;
    };
    Hours hours_matter(const std::string& title, TempDir& carried) {
        const std::string id =
            ok("create_matter", {{"input", {{"title", title}, {"profile_id", "profile-master"},
                                            {"matter_type", "litigation_general"}, {"tool_ids", {"time-billing"}}}}})["id"];
        ok("trb_load_sample_data", {{"matterId", id}});
        return {id, handoff(id, carried.path() / "small.zip")};
    }
    std::int64_t journal_rows() { return count("SELECT (SELECT COUNT(*) FROM long_work_runs) + (SELECT COUNT(*) FROM long_work_undo)"); }
    // A worked matter handed off as it was and again with newer notes (both
    // packages kept in `carried`), and a fresh installation in `here`
    // holding the older copy: where an import of the newer one starts.
    struct Copies {
        std::string id, newer;
    };
    void older_copy_imported(const std::string& title, TempDir& carried, TempDir& here, Copies& out) {
        sign_in_master();
        out.id = refused_rows::worked_matter(*state_, title);
        const std::string older = handoff(out.id, carried.path() / "older.zip");
        ok("update_matter", {{"input", {{"id", out.id}, {"internal_notes", "Newer"}}}});
        out.newer = handoff(out.id, carried.path() / "newer.zip");
        ASSERT_NO_FATAL_FAILURE(fresh(here));
        import(older);
    }
};

// Written in pieces of three rows, the matter reads back as it does written
// whole, the first time and again over itself; and a newer package's
// deleted row goes here too.
TEST_F(MatterInPieces, APackageWrittenInPiecesArrivesAsOneWrittenWhole) {
    sign_in_master();
    TempDir carried;
    const std::string id = refused_rows::worked_matter(*state_, "Purchase of 7 Fair Green");
    // Every tool read below has had its first look here (which stores what
    // a first look sets up, a change of the matter), so the packages carry it.
    answers_of(id);
    const std::string first = handoff(id, carried.path() / "first.zip");
    ok("it_delete_gift", {{"giftId", text("SELECT id FROM it_gifts_register WHERE source_matter_id = '" + id + "'")}});
    ok("update_matter", {{"input", {{"id", id}, {"internal_notes", "Gift withdrawn"}}}});
    const std::string second = handoff(id, carried.path() / "second.zip");

    TempDir whole, pieces;
    // Written whole: created, then the same package again over it.
    ASSERT_NO_FATAL_FAILURE(fresh(whole));
    EXPECT_EQ(import(first)["action"], "created");
    const auto created = answers_of(id);
    EXPECT_EQ(import(first)["action"], "updated");
    const auto updated = answers_of(id);
    ASSERT_GT(count("SELECT COUNT(*) FROM it_gifts_register WHERE source_matter_id = '" + id + "'"), 0);

    ASSERT_NO_FATAL_FAILURE(fresh(pieces));
    const tb::exchange::HandoffPiecesOf small(3);
    auto same_answers = [&](const std::map<std::string, json>& answers) {
        const auto here = answers_of(id);
        for (const auto& [read, answer] : answers) EXPECT_EQ(here.at(read), answer) << read;
    };
    EXPECT_EQ(import(first)["action"], "created");
    same_answers(created);
    EXPECT_EQ(journal_rows(), 0) << "the journal of a run that stood is removed";
    EXPECT_EQ(import(first)["action"], "updated");
    same_answers(updated);
    import(second);
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register WHERE source_matter_id = '" + id + "'"), 0)
        << "the newer copy no longer holds the gift";
    EXPECT_EQ(ok("get_matter", {{"id", id}})["internal_notes"], "Gift withdrawn");
    EXPECT_EQ(journal_rows(), 0);
}

// The writer is let go between the pieces: a save sent while the import
// holds after one is answered.
TEST_F(MatterInPieces, ASaveIsAnsweredBetweenThePieces) {
    sign_in_master();
    TempDir carried, b;
    const std::string id = refused_rows::worked_matter(*state_, "Purchase of 2 Abbey Row");
    const std::string package = handoff(id, carried.path() / "worked.zip");
    ASSERT_NO_FATAL_FAILURE(fresh(b));
    const std::string here = create_simple("Lease of Unit 4")["id"];
    const tb::exchange::HandoffPiecesOf small(3);
    const tb::Answer imported =
        call_saving_while_held(tb::long_work::kPieceCommittedHold, "import_matter_handoff", args(package), here);
    ASSERT_TRUE(imported.ok) << imported.error_text();
    EXPECT_EQ(json::parse(imported.json)["action"], "created");
}

// A package refused once pieces of it are written, or whose later piece the
// database refuses, leaves every row as it was, the matter's older copy
// here included.
TEST_F(MatterInPieces, ARefusalAfterThePiecesTakesThemAllBack) {
    TempDir carried, b;
    Copies copies;
    ASSERT_NO_FATAL_FAILURE(older_copy_imported("Purchase of 11 Mill Lane", carried, b, copies));
    const std::string& id = copies.id;
    const std::string& newer = copies.newer;
    struct Case {
        std::string name;
        std::function<std::string()> package;  // made, and the database readied
        std::string error;                     // the refusal holds it
    };
    const std::vector<Case> cases = {
        {"a row points at a fee earner nobody holds",
         [&] {
             return crafted(newer, "time-billing",
                            [](json& work) {
                                work["referenced"].erase("trb_staff_members");
                                for (auto& row : work["tables"]["trb_time_entries"]) row["staff_id"] = "staff-held-nowhere";
                            },
                            carried.path() / "nowhere.zip");
         },
         "points at the row staff-held-nowhere of trb_staff_members, which neither the package nor this installation "
         "holds"},
        {"the database refuses a later piece",
         [&] {
             exec("CREATE TRIGGER refuse_late_entries BEFORE INSERT ON trb_disbursements BEGIN SELECT RAISE(ABORT, "
                  "'refused by test'); END;");
             exec("DELETE FROM trb_disbursements WHERE matter_id = ?1", id);
             return newer;
         },
         "refused by test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string package = c.package();
        const std::string before = footprint(id);
        const tb::exchange::HandoffPiecesOf small(3);
        const std::string refused = fail("import_matter_handoff", args(package));
        EXPECT_NE(refused.find(c.error), std::string::npos) << refused;
        EXPECT_EQ(footprint(id), before);
        EXPECT_EQ(journal_rows(), 0);
    }
}

// A row the import has written or kept is its own until the import stands
// or is taken back, and so is the matter it writes: another command's change
// or removal of such a row, slipping in between two pieces, is refused in
// words, and so is a save of the matter itself, as the import's end (taken
// back, or standing over the matter) would undo it once answered. The
// import stands, and the row the refused write named is free again.
TEST_F(MatterInPieces, ARowTheImportHoldsIsRefusedToAnotherCommandUntilTheImportEnds) {
    TempDir carried, b;
    Copies copies;
    ASSERT_NO_FATAL_FAILURE(older_copy_imported("Purchase of 3 Bridge Street", carried, b, copies));
    const std::string& id = copies.id;
    const std::string& newer = copies.newer;
    const tb::exchange::HandoffPiecesOf small(3);
    std::string table;
    std::int64_t rowid = 0;
    tb::Answer imported;
    {
        HeldPoint held(tb::long_work::kPieceCommittedHold);
        auto pending = std::async(std::launch::async, [&] { return call("import_matter_handoff", args(newer)); });
        ASSERT_TRUE(held.wait_reached());
        {
            auto db = state_->lock_db();
            auto& c = db.value().conn();
            ASSERT_TRUE(c.query("SELECT table_name, row_id FROM long_work_undo WHERE before_json IS NOT NULL ORDER BY seq "
                                "LIMIT 1",
                                [&](const tb::db::Row& r) {
                                    table = r.text(0);
                                    rowid = r.int64(1);
                                })
                            .ok());
            ASSERT_FALSE(table.empty()) << "the first piece kept no row of the older copy";
            for (const std::string& write : {"UPDATE \"" + table + "\" SET rowid = rowid WHERE rowid = ?1",
                                             "DELETE FROM \"" + table + "\" WHERE rowid = ?1"}) {
                auto refused = c.execute(write, rowid);
                ASSERT_FALSE(refused.ok()) << write;
                EXPECT_EQ(refused.error().message(), std::string("Validation error: ") + tb::long_work::kHeldRowRefusal);
            }
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"" + table + "\" WHERE rowid = " + std::to_string(rowid)), 1)
            << "the refused removal removed nothing";
        EXPECT_EQ(fail("update_matter", {{"input", {{"id", id}, {"internal_notes", "Saved meanwhile"}}}}),
                  std::string("Validation error: ") + tb::long_work::kHeldRowRefusal);
        held.release();
        imported = pending.get();
    }
    ASSERT_TRUE(imported.ok) << imported.error_text();
    EXPECT_EQ(ok("get_matter", {{"id", id}})["internal_notes"], "Newer");
    EXPECT_EQ(journal_rows(), 0);
    EXPECT_EQ(ok("update_matter", {{"input", {{"id", id}, {"internal_notes", "Saved after"}}}})["internal_notes"],
              "Saved after");
    exec("UPDATE \"" + table + "\" SET rowid = rowid WHERE rowid = " + std::to_string(rowid));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'trigger'"), 0) << "the guards go with the run";
}

// A program that stops after a piece has committed (here the import is cut
// short where a kill would leave it) leaves its pieces for the next start,
// which takes them back.
TEST_F(MatterInPieces, ACrashPartWayIsTakenBackByTheNextStart) {
    sign_in_master();
    TempDir carried, b;
    const std::string id = refused_rows::worked_matter(*state_, "Purchase of 5 Quay Street");
    const std::string package = handoff(id, carried.path() / "worked.zip");
    ASSERT_NO_FATAL_FAILURE(fresh(b));
    const std::string before = footprint(id);
    {
        int pieces = 0;
        const tb::hold_points::HoldAt stop(tb::long_work::kPieceCommittedHold, [&] {
            if (++pieces == 2) throw std::runtime_error("stopped after two pieces");
        });
        const tb::exchange::HandoffPiecesOf small(3);
        EXPECT_FALSE(call("import_matter_handoff", args(package)).ok);
    }
    ASSERT_NE(footprint(id), before) << "the pieces written stay until the next start";
    ASSERT_GT(journal_rows(), 0);
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("[long_work] the import of matter " + id + " was cut short"), std::string::npos) << said;
    EXPECT_EQ(footprint(id), before);
    EXPECT_EQ(journal_rows(), 0);
    sign_in_master();
    EXPECT_EQ(import(package)["action"], "created") << "the same package then imports";
}

// What this installation cannot take refuses the package with its name, and
// nothing of it is written; a tool it does not have, or an entry that is no
// part of a package, is left aside and named in the answer.
TEST_F(MatterInPieces, UnknownPartsOfAPackageAreRefusedOrNamed) {
    sign_in_master();
    TempDir carried, b;
    const std::string id = refused_rows::worked_matter(*state_, "Purchase of 9 Church Road");
    const std::string package = handoff(id, carried.path() / "worked.zip");
    const std::string entry = text("SELECT id FROM trb_time_entries WHERE matter_id = '" + id + "' LIMIT 1");
    const std::string account = text("SELECT id FROM ca_bank_accounts LIMIT 1");
    ASSERT_NO_FATAL_FAILURE(fresh(b));
    const std::string work = "Validation error: The time-billing work in this package cannot be used: ";
    struct Case {
        std::string name;
        std::function<void(json&)> change;  // to the time-billing work
        std::string error;
    };
    const std::vector<Case> cases = {
        {"an unknown column",
         [](json& w) { w["tables"]["trb_time_entries"][0]["overtime_rate"] = 2; },
         work + "its row " + entry + " of trb_time_entries holds overtime_rate, a column this installation's "
                "trb_time_entries does not have"},
        {"an unknown table",
         [](json& w) { w["tables"]["trb_holiday_pay"] = json::array({{{"id", "h1"}}}); },
         work + "it holds rows of trb_holiday_pay, a table this installation does not have"},
        {"another tool's table",
         [&](json& w) { w["tables"]["ca_bank_accounts"] = json::array({{{"id", account}}}); },
         work + "it holds rows of ca_bank_accounts, a table of the client-account tool"},
        {"a table that is no tool's",
         [](json& w) { w["tables"]["settings"] = json::array({{{"id", "default"}}}); },
         work + "it holds rows of settings, which is not one of its tables"},
        {"firm-wide rows its tables do not point at",
         [&](json& w) { w["referenced"]["ca_bank_accounts"] = json::array({{{"id", account}}}); },
         work + "it brings rows of ca_bank_accounts, a table its own tables do not point at"},
        {"more rows than a table may hold",
         [](json& w) { w["tables"]["trb_active_timers"] = json(std::vector<json>(500'001, json::object())); },
         work + "it holds 500,001 rows of trb_active_timers, more than the 500,000 one matter's table may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string refused =
            fail("import_matter_handoff", args(crafted(package, "time-billing", c.change, carried.path() / "c.zip")));
        EXPECT_EQ(refused, c.error);
        EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id = '" + id + "'"), 0);
    }
    const json r = import(crafted(package, "time-billing", [](json&) {}, carried.path() / "extra.zip",
                                  {{"tool-data/harbour-dues.json", "{}"}, {"notes/readme.txt", "hello"}}));
    EXPECT_EQ(r["action"], "created");
    EXPECT_EQ(r["left_aside"], json::array({"tool-data/harbour-dues.json (the work of a tool this installation does not have)",
                                            "notes/readme.txt (no part of a matter package)"}));
}

// The matter's own package with `entries` time entries in place of its own
// (and no invoices, which named those), as a newer copy titled "Newer copy"
// of `version`: the rows written out as text, one row's text repeated, so
// that the test never holds them parsed.
std::string many_entries(const std::string& package, const fs::path& out, int entries, std::int64_t version) {
    auto read = tb::docgen::read_zip(tb::files::read_file_whole(package).value(), tb::docgen::kHandoffZipLimits);
    EXPECT_TRUE(read.ok());
    std::vector<tb::docgen::ZipDiskEntry> made;
    for (auto& e : read.value()) {
        std::string data = e.data;
        if (e.name == "matter.json") {
            json bundle = json::parse(data);
            bundle["matter"]["title"] = "Newer copy";
            bundle["matter"]["sync_version"] = version;
            data = bundle.dump();
        } else if (e.name == "tool-data/time-billing.json") {
            json work = json::parse(data);
            json row = work["tables"]["trb_time_entries"][0];
            row["billed"] = 0;
            row["invoice_id"] = nullptr;
            row["id"] = "newer-entry-#";
            work["tables"]["trb_time_entries"] = json::array();
            work["tables"]["trb_invoices"] = json::array();
            const std::string one = row.dump();
            const std::size_t mark = one.find('#');
            std::string rows;
            rows.reserve(static_cast<std::size_t>(entries) * (one.size() + 8));
            for (int i = 0; i < entries; ++i)
                rows.append(i ? "," : "").append(one, 0, mark).append(std::to_string(i)).append(one, mark + 1);
            data = work.dump();
            const std::string empty = "\"trb_time_entries\":[]";
            data.replace(data.find(empty), empty.size(), "\"trb_time_entries\":[" + rows + "]");
        }
        made.push_back({e.name, {}, std::move(data), false});
    }
    EXPECT_TRUE(tb::docgen::write_zip_file(out, made).ok());
    return out.string();
}

// While a large import writes a matter in pieces, the matter and every row
// of it are the import's: a save of the matter, or a new time entry on it,
// sent between two pieces is refused in words, since the import's end would
// write over the one and remove the other (the newer copy does not hold
// it). Sent while the package is still being read, before anything is
// written, both are answered, and the import, finding the matter no longer
// as it read it, refuses in words rather than write over them. Either way
// what was answered as saved reads back once the import has ended.
TEST_F(MatterInPieces, ASaveSentDuringALargeImportOverTheMatterIsRefusedInWordsOrKept) {
    sign_in_master();
    TempDir carried, b;
    const Hours hours = hours_matter("Two hundred thousand hours", carried);
    const std::string id = hours.id, small = hours.package;
    const std::string large = many_entries(small, carried.path() / "large.zip", 200'000,
                                           count("SELECT sync_version FROM matters WHERE id = '" + id + "'") + 100);
    ASSERT_NO_FATAL_FAILURE(fresh(b));
    ASSERT_EQ(import(small)["action"], "created");
    const std::string staff = text("SELECT id FROM trb_staff_members WHERE profile_id = 'profile-master'");
    const std::string refusal = std::string("Validation error: ") + tb::long_work::kHeldRowRefusal;
    struct Case {
        std::string name;
        std::string_view point;
        int reach;          // held the reach-th time the import reaches the point
        bool saves_answer;  // else each is refused with `refusal`
        std::string import_refusal;  // none: the import stands
    };
    const std::vector<Case> cases = {
        {"while the package is read", tb::exchange::kHandoffFilesWrittenHold, 1, true,
         "Validation error: The matter changed here while the package was being read; nothing was changed. Import it "
         "again."},
        {"between two pieces", tb::long_work::kPieceCommittedHold, 40, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string entry_id = "saved-" + std::to_string(c.reach);
        tb::Answer title, entry, imported;
        {
            HeldPoint held(c.point, c.reach);
            auto pending = std::async(std::launch::async, [&] { return call("import_matter_handoff", args(large)); });
            ASSERT_TRUE(held.wait_reached());
            title = call("update_matter", {{"input", {{"id", id}, {"title", "Changed mid-import"}}}});
            entry = call("trb_save_time_entry",
                         {{"entry",
                           {{"id", entry_id}, {"matter_id", id}, {"staff_id", staff}, {"entry_date", "2026-03-05"},
                            {"duration_minutes", 6}, {"description", "Saved mid-import"}, {"category", "general"},
                            {"billable", true}, {"billed", false}, {"hourly_rate_cents", 25000}, {"amount_cents", 2500},
                            {"source", "manual"}, {"created_at", "2026-03-05T09:00:00.000Z"},
                            {"updated_at", "2026-03-05T09:00:00.000Z"}}},
                          {"actorProfileId", nullptr}});
            held.release();
            imported = pending.get();
        }
        for (const tb::Answer* save : {&title, &entry}) {
            EXPECT_EQ(save->ok, c.saves_answer) << save->error_text();
            if (!save->ok) {
                EXPECT_EQ(save->error_text(), refusal);
            }
        }
        if (c.import_refusal.empty()) {
            EXPECT_TRUE(imported.ok) << imported.error_text();
        } else {
            EXPECT_EQ(imported.error_text(), c.import_refusal);
        }
        // What was answered as saved is there; what was refused is not.
        EXPECT_EQ(ok("get_matter", {{"id", id}})["title"], title.ok ? "Changed mid-import" : "Newer copy");
        EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE id = '" + entry_id + "'"), entry.ok ? 1 : 0);
        if (imported.ok) {
            EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE matter_id = '" + id + "'"), 200'000);
        }
        EXPECT_EQ(journal_rows(), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'trigger'"), 0);
    }
}

// Frames in the write-ahead log beside `db` as the log's shared index says
// (its header's frame count), read from the file without a connection that
// could copy or start the log itself.
std::uint32_t frames_in_log(const fs::path& db) {
    std::ifstream in(db.string() + "-shm", std::ios::binary);
    std::uint32_t frames = 0;
    in.seekg(16);
    if (!in.read(reinterpret_cast<char*>(&frames), sizeof frames)) return 0;
    return frames;
}

// A large import leaves a long log behind its last pieces, which write with
// the log left as it is: once it is answered and nothing else writes, a log
// longer than an ordinary save leaves before asking for a checkpoint (a
// thousand pages) is copied and started again all the same, with no save to
// ask for it.
TEST_F(MatterInPieces, ALargeImportHasTheLogStartedAgainOnceItIsDone) {
    sign_in_master();
    TempDir carried, b;
    const Hours hours = hours_matter("Thirty thousand hours", carried);
    const std::string id = hours.id, small = hours.package;
    const std::string large = many_entries(small, carried.path() / "large.zip", 30'000,
                                           count("SELECT sync_version FROM matters WHERE id = '" + id + "'"));
    ASSERT_NO_FATAL_FAILURE(fresh(b));
    const fs::path db = b.path() / "tollbrae.db";
    ASSERT_EQ(import(large)["action"], "created");
    // The log grew past a thousand pages on the way (its file stays at its
    // longest up to the length it is kept to).
    std::error_code ec;
    EXPECT_GT(fs::file_size(db.string() + "-wal", ec), 1000u * (24 + 4096));
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (frames_in_log(db) >= 1000 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LT(frames_in_log(db), 1000u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE matter_id = '" + id + "'"), 30'000);
    EXPECT_EQ(text("PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace tbtest
