// A row of either defect register saved alone (a defect, a checklist item, a
// resolution) answers the row as stored and announces the register exactly
// as a read of it then gives it, on a matter the save itself set up as on
// one already open; a context import and the sample register announce what
// they answer; a resolution stays with its defect's matter. The records of both registers are the same JSON, so the
// farm fixture's builders serve both.
#include <ostream>
#include <string>

#include "agricultural_farm/aft_fixture.hpp"

namespace tbtest {
namespace {

struct Register {
    std::string prefix, tool_id;
    friend void PrintTo(const Register& r, std::ostream* os) { *os << r.prefix; }
};

class RegisterRowSave : public AftFixture, public ::testing::WithParamInterface<Register> {
protected:
    std::string command(const std::string& name) const { return GetParam().prefix + "_" + name; }
    json read(const std::string& matter_id) { return ok(command("get_detail"), {{"matterId", matter_id}}); }
    // The register as its newest announcement left it in the vault (read
    // whole once the save had let the writer go); the sync outbox holds the
    // announcement itself.
    json announced(const std::string& matter_id) {
        EXPECT_GT(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = '" + matter_id + "__" + GetParam().tool_id +
                        "'"),
                  0);
        return vault_copy("matter_tool_data", matter_id + "__" + GetParam().tool_id);
    }
};

TEST_P(RegisterRowSave, AnnouncesTheRegisterAsItIsThenRead) {
    cloud_sync_on();
    // The first touch of this matter is the defect's save.
    const std::string matter = new_matter("Lands at Ballymore", "KB-0002");
    json d = ok(command("save_defect"), {{"defect", defect(matter, "defect_missing_root")}});
    EXPECT_EQ(d["title"], "Defect defect_missing_root");
    json now = read(matter);
    EXPECT_EQ(announced(matter), now);
    ASSERT_EQ(now["defects"].size(), 1u);
    EXPECT_EQ(now["defects"][0], d);
    EXPECT_FALSE(now["investigation_items"].empty());

    json item = now["investigation_items"][0];
    item["status"] = "issue_found";
    item["notes"] = "Folio map differs from the deed map";
    json stored = ok(command("save_investigation_item"), {{"item", item}});
    EXPECT_EQ(stored["notes"], "Folio map differs from the deed map");
    now = read(matter);
    EXPECT_EQ(announced(matter), now);
    EXPECT_EQ(now["wip"]["items_with_issues"], 1);

    json r = ok(command("save_resolution"), {{"resolution", resolution(d, "requisition", "Root", "Please furnish")}});
    EXPECT_EQ(r["defect_id"], d["id"]);
    now = read(matter);
    EXPECT_EQ(announced(matter), now);
    EXPECT_EQ(now["wip"]["resolutions_draft"], 1);

    // A resolution naming another matter's defect is refused, and nothing is stored.
    json stray = resolution(d, "requisition", "Stray", "Not this matter's");
    stray["matter_id"] = matter_id_;
    EXPECT_EQ(fail(command("save_resolution"), {{"resolution", stray}}),
              "Validation error: Defect " + d["id"].get<std::string>() + " not found in this matter");
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + GetParam().prefix + "_resolutions"), 1);

    // A bulk save announces each matter it names once, as then read.
    json other = read(matter_id_)["investigation_items"][0];
    other["status"] = "clear";
    item["status"] = "clear";
    const auto before = count("SELECT COUNT(*) FROM sync_outbox");
    ok(command("bulk_save_investigation_items"), {{"items", {item, other}}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), before + 2);
    EXPECT_EQ(announced(matter_id_), read(matter_id_));
    EXPECT_EQ(announced(matter), read(matter));

    // An import of the matter's context and the sample register announce
    // what they answer. (The sample may switch to the full checklist, whose
    // points not stored yet take fresh ids on every read, so its answer is
    // not compared with a later read.)
    json offer = ok(command("get_matter_context"), {{"matterId", matter}});
    ASSERT_FALSE(offer.empty());
    json applied = ok(command("apply_context"), {{"matterId", matter}, {"import", offer[0]}});
    EXPECT_EQ(applied, read(matter));
    EXPECT_EQ(announced(matter), applied);
    json sample = ok(command("load_sample_data"), {{"matterId", matter_id_}});
    EXPECT_FALSE(sample["defects"].empty());
    EXPECT_EQ(announced(matter_id_), sample);
}

// A meta row in the bin still holds the matter's key: the read makes it live
// again with what it held, and a save then sticks.
TEST_P(RegisterRowSave, AMetaRowInTheBinIsReadLiveAgain) {
    read(matter_id_);
    const std::string meta = GetParam().prefix + "_matter_meta";
    exec("UPDATE " + meta + " SET notes = 'Held over', deleted_at = '2026-01-01T00:00:00Z' WHERE matter_id = ?1",
         matter_id_);
    json d = read(matter_id_);
    EXPECT_EQ(d["meta"]["notes"], "Held over");
    EXPECT_EQ(text("SELECT COUNT(*) || ' ' || COALESCE(MAX(deleted_at), '-') FROM " + meta + " WHERE matter_id = '" +
                   matter_id_ + "'"),
              "1 -");
    d["meta"]["notes"] = "Saved again";
    ok(command("save_detail"), {{"detail", d}});
    EXPECT_EQ(read(matter_id_)["meta"]["notes"], "Saved again");
}

// Events written in one instant list the later written first, the same on
// every read, as events of different times list newest first.
TEST_P(RegisterRowSave, EventsOfOneTimeListTheLaterWrittenFirst) {
    const std::string id = ok(command("save_defect"), {{"defect", defect(matter_id_, "defect_flood_risk")}})["id"];
    const std::string events = GetParam().prefix + "_defect_events";
    for (const char* event : {"z-written-first", "a-written-second"})
        exec("INSERT INTO " + events + " (id, defect_id, matter_id, event_type, details_json, created_at) VALUES (?1, "
                                       "?2, ?3, 'note', '{}', '2999-01-01T09:00:00Z')",
             std::string(event), id, matter_id_);
    for (int read = 0; read < 2; ++read) {
        json ids = json::array();
        for (const auto& e : ok(command("list_defect_events"), {{"defectId", id}})) ids.push_back(e["id"]);
        ASSERT_EQ(ids.size(), 3u) << ids;
        EXPECT_EQ(json({ids[0], ids[1]}), json({"a-written-second", "z-written-first"})) << ids;
    }
}

INSTANTIATE_TEST_SUITE_P(Both, RegisterRowSave,
                         ::testing::Values(Register{"aft", "agricultural-farm"}, Register{"tdr", "title-defects-resolver"}),
                         [](const auto& info) { return info.param.prefix; });

}  // namespace
}  // namespace tbtest
