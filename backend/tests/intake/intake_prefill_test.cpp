// An intake's facts copied into tool documents that already hold entries:
// what the user entered stays, except the completion date, the searches'
// property flags and a commercial property's stamp duty class.
#include "intake/intake_fixture.hpp"
#include "json/json.hpp"
#include "modules/closing_statement/db/store.hpp"
#include "modules/matter_intake/engine/prefill.hpp"
#include "modules/matter_intake/records/detail.hpp"
#include "modules/requisitions_on_title/db/store.hpp"
#include "modules/searches_due_diligence/db/store.hpp"
#include "modules/stamp_duty/db/store.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class IntakePrefill : public IntakeFixture {
protected:
    std::string matter() {
        json m = ok("create_matter", {{"input",
                                       {{"title", "Prefill"},
                                        {"reference", "PF/" + std::to_string(++matters_)},
                                        {"client_name", "Aoife Brennan"},
                                        {"profile_id", "profile-master"},
                                        {"tool_ids", json::array({"matter-intake"})},
                                        {"primary_tool_id", "matter-intake"}}}});
        return m["id"];
    }

    // Loads a tool's document, lets the test change it as JSON, stores it.
    template <class Doc, class Load, class Save, class Edit>
    void enter(const std::string& matter_id, Load load, Save save, Edit edit) {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto doc = load(db.value().conn(), matter_id);
        ASSERT_TRUE(doc.ok()) << doc.error().detail();
        json j = json::parse(tb::json::to_text(doc.value()));
        edit(j);
        auto back = tb::json::from_text<Doc>(j.dump());
        ASSERT_TRUE(back.ok()) << back.error().detail();
        auto saved = save(db.value().conn(), std::move(back.value()));
        ASSERT_TRUE(saved.ok()) << saved.error().detail();
    }

    json run(const std::string& matter_id, const json& intake) {
        auto detail = tb::intake::parse_intake_detail(intake.dump());
        EXPECT_TRUE(detail.ok()) << detail.error().detail();
        auto db = state_->lock_db();
        const std::vector<std::string> tools{"searches-due-diligence", "requisitions-on-title", "stamp-duty",
                                             "closing-statement", "matter-intake"};
        auto manifest = tb::intake::prefill_tools_from_intake(db.value().conn(), detail.value(), matter_id, tools,
                                                              [](std::string_view, const std::string&) {
                                                                  return tb::Result<void>{};
                                                              });
        return json::parse(tb::json::to_text(manifest));
    }

    json stored(const std::string& sql, const std::string& matter_id) {
        return json::parse(text(sql + " WHERE matter_id = '" + matter_id + "'"));
    }

    int matters_ = 0;
};

// The stamp duty document's primary scenario, as stored.
json primary(const json& sd) {
    for (const auto& s : sd["scenarios"])
        if (s["is_primary"] == true) return s;
    return nullptr;
}

TEST_F(IntakePrefill, EnteredValuesStayAndTheIntakeOnlyFillsWhatIsEmpty) {
    using namespace tb;
    json intake = complete_intake();
    intake["clients"].push_back({{"id", "c2"}, {"client_type", "individual"}, {"display_name", "Seán Brennan"},
                                 {"is_repeat_client", false}});
    intake["property"]["county"] = nullptr;
    intake["property"]["is_commercial"] = false;

    const std::string kept = matter();
    enter<sdd::SddDetail>(kept, sdd::load_sdd_detail, sdd::save_sdd_detail, [](json& d) {
        d["property"]["address"] = "";
        d["property"]["folios"] = {"DN5"};
        d["property"]["is_commercial"] = true;
        d["parties"]["purchaser_names"] = {"Niamh Walsh"};
        d["meta"]["deadlines"]["completion_date"] = "2026-02-01";
    });
    enter<stamp_duty::StampDutyDetail>(kept, stamp_duty::load_sd_matter_data, stamp_duty::save_sd_matter_data,
                                       [](json& d) {
                                           for (auto& s : d["scenarios"])
                                               if (s["is_primary"] == true) s["input"]["consideration"] = 250000;
                                       });
    enter<closing::CsDetail>(kept, closing::load_cs_detail, closing::save_cs_detail, [](json& d) {
        d["meta"]["property_address"] = "";
        d["meta"]["completion_date"] = "2026-02-01";
        d["purchase"]["price"] = 410000;
    });

    const json manifest = run(kept, intake);
    ASSERT_EQ(manifest.size(), 4u);
    for (const auto& entry : manifest) EXPECT_EQ(entry["status"], "ok") << entry.dump();

    const json sdd = stored("SELECT data_json FROM sdd_matter_data", kept);
    EXPECT_EQ(sdd["property"]["address"], "12 Quay Street, Galway");  // an empty text is empty
    EXPECT_EQ(sdd["property"]["folios"], json::array({"DN5"}));
    EXPECT_EQ(sdd["property"]["is_commercial"], false);  // the flags follow the intake
    EXPECT_EQ(sdd["parties"]["purchaser_names"], json::array({"Niamh Walsh"}));
    EXPECT_EQ(sdd["meta"]["deadlines"]["completion_date"], "2026-03-01");

    const json rot = stored("SELECT data_json FROM rot_matter_data", kept);
    EXPECT_EQ(rot["property"]["folios"],
              json::parse(R"([{"folio_number":"GY1234F","county":null},{"folio_number":"GY99","county":null}])"));

    const json sd = stored("SELECT data_json FROM sd_matter_data", kept);
    EXPECT_EQ(primary(sd)["input"]["consideration"], 250000.0);

    const json cs = stored("SELECT data_json FROM cs_matter_data", kept);
    EXPECT_EQ(cs["meta"]["property_address"], "");  // only none is replaced
    EXPECT_EQ(cs["meta"]["completion_date"], "2026-03-01");
    EXPECT_EQ(cs["purchase"]["price"], 410000.0);

    // Two clients fill an empty purchaser list in order; a commercial
    // property without a price sets the class and leaves the consideration.
    json commercial = complete_intake();
    commercial["clients"].push_back({{"id", "c2"}, {"client_type", "individual"}, {"display_name", "Seán Brennan"},
                                     {"is_repeat_client", false}});
    commercial["property"]["purchase_price_eur"] = nullptr;
    commercial["property"]["is_commercial"] = true;
    const std::string fresh = matter();
    run(fresh, commercial);
    EXPECT_EQ(stored("SELECT data_json FROM sdd_matter_data", fresh)["parties"]["purchaser_names"],
              json::array({"Aoife Brennan", "Seán Brennan"}));
    const json fresh_primary = primary(stored("SELECT data_json FROM sd_matter_data", fresh));
    EXPECT_EQ(fresh_primary["input"]["property_class"], "non_residential");
    EXPECT_EQ(fresh_primary["input"]["consideration"], 0.0);

    // A price of 0 leaves a closing statement at 0; no primary scenario leaves
    // the stamp duty document as it was, and still reads "ok".
    json free = complete_intake();
    free["property"]["purchase_price_eur"] = 0;
    const std::string none = matter();
    enter<stamp_duty::StampDutyDetail>(none, stamp_duty::load_sd_matter_data, stamp_duty::save_sd_matter_data,
                                       [](json& d) {
                                           for (auto& s : d["scenarios"]) s["is_primary"] = false;
                                       });
    const json before = stored("SELECT data_json FROM sd_matter_data", none)["scenarios"];
    const json m = run(none, free);
    EXPECT_EQ(m[2], json::parse(R"({"tool_id":"stamp-duty","fields_prefilled":["input.consideration","input.property_class"],"status":"ok"})"));
    EXPECT_EQ(stored("SELECT data_json FROM sd_matter_data", none)["scenarios"], before);
    EXPECT_EQ(stored("SELECT data_json FROM cs_matter_data", none)["purchase"]["price"], 0.0);

    // A matter that cannot be read: every tool is an error with no fields,
    // the walk goes on, and nothing is stored for it.
    const json lost = run("4d1c2b7e-9a3f-4e6b-8c5d-0f1e2d3c4b5a", intake);
    ASSERT_EQ(lost.size(), 4u);
    for (const auto& entry : lost) {
        EXPECT_EQ(entry["status"], "error") << entry.dump();
        EXPECT_EQ(entry["fields_prefilled"], json::array()) << entry.dump();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_matter_data WHERE matter_id = '4d1c2b7e-9a3f-4e6b-8c5d-0f1e2d3c4b5a'"), 0);
}

// Without a property block the intake brings only the client names and the
// completion date; every other document is saved as it stood and still reads
// "ok". With one, the searches' flags follow the intake from false to true.
TEST_F(IntakePrefill, WithoutAPropertyOnlyTheNamesAndTheDateArrive) {
    using namespace tb;
    json intake = complete_intake();
    intake["property"] = nullptr;

    const std::string m = matter();
    enter<sdd::SddDetail>(m, sdd::load_sdd_detail, sdd::save_sdd_detail, [](json& d) {
        d["property"]["address"] = "";
        d["property"]["county"] = nullptr;
        d["property"]["folios"] = json::array();
        d["property"]["is_leasehold"] = true;
        d["property"]["is_commercial"] = false;
        d["parties"]["purchaser_names"] = json::array();
        d["meta"]["deadlines"]["completion_date"] = nullptr;
    });
    enter<rot::RotMatterDetail>(m, rot::load_rot_detail, rot::save_rot_detail, [](json& d) {
        d["property"]["address"] = "";
        d["property"]["folios"] = json::array();
    });
    enter<stamp_duty::StampDutyDetail>(m, stamp_duty::load_sd_matter_data, stamp_duty::save_sd_matter_data,
                                       [](json&) {});
    enter<closing::CsDetail>(m, closing::load_cs_detail, closing::save_cs_detail, [](json& d) {
        d["meta"]["property_address"] = nullptr;
        d["meta"]["completion_date"] = nullptr;
        d["purchase"]["price"] = 0;
    });
    // The documents as the user left them, without the times a save stamps.
    auto as_entered = [&](const std::string& table) {
        json d = stored("SELECT data_json FROM " + table, m);
        d.erase("updated_at");
        return d;
    };
    const json rot_before = as_entered("rot_matter_data");
    const json sd_before = as_entered("sd_matter_data");
    json cs_before = as_entered("cs_matter_data");

    const json manifest = run(m, intake);
    ASSERT_EQ(manifest.size(), 4u);
    for (const auto& entry : manifest) EXPECT_EQ(entry["status"], "ok") << entry.dump();

    const json sdd = stored("SELECT data_json FROM sdd_matter_data", m);
    EXPECT_EQ(sdd["parties"]["purchaser_names"], json::array({"Aoife Brennan"}));
    EXPECT_EQ(sdd["meta"]["deadlines"]["completion_date"], "2026-03-01");
    EXPECT_EQ(sdd["property"]["address"], "");
    EXPECT_NULL_MEMBER(sdd["property"], "county");
    EXPECT_EQ(sdd["property"]["folios"], json::array());
    EXPECT_EQ(sdd["property"]["is_leasehold"], true);  // no property block, no flags

    EXPECT_EQ(as_entered("rot_matter_data"), rot_before);
    EXPECT_EQ(as_entered("sd_matter_data"), sd_before);
    cs_before["meta"]["completion_date"] = "2026-03-01";  // the only change
    EXPECT_EQ(as_entered("cs_matter_data"), cs_before);

    // A leasehold commercial property turns both flags on.
    json commercial = complete_intake();
    commercial["property"]["is_leasehold"] = true;
    commercial["property"]["is_commercial"] = true;
    const std::string flags = matter();
    enter<sdd::SddDetail>(flags, sdd::load_sdd_detail, sdd::save_sdd_detail, [](json& d) {
        d["property"]["is_leasehold"] = false;
        d["property"]["is_commercial"] = false;
    });
    run(flags, commercial);
    const json turned = stored("SELECT data_json FROM sdd_matter_data", flags)["property"];
    EXPECT_EQ(turned["is_leasehold"], true);
    EXPECT_EQ(turned["is_commercial"], true);
}

// What a user entered where a rule fills only an empty field stays, path by
// path: a county that is present (even as an empty text) is not empty, and
// requisitions keep an address or folios of their own.
TEST_F(IntakePrefill, AFieldAlreadyEnteredIsKeptAsATable) {
    using namespace tb;
    struct Case {
        const char* what;
        bool searches;          // the searches document, else the requisitions one
        const char* path;       // JSON pointer into the stored document
        const char* entered;    // JSON of the value entered before the intake arrives
    } cases[] = {
        {"an empty county", true, "/property/county", R"("")"},
        {"a county of its own", true, "/property/county", R"("Mayo")"},
        {"a requisitions address", false, "/property/address", R"("Unit 4, Dock Road")"},
        {"requisitions folios", false, "/property/folios", R"([{"folio_number":"MY77","county":"Mayo"}])"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string m = matter();
        const json::json_pointer at(k.path);
        const json value = json::parse(k.entered);
        if (k.searches)
            enter<sdd::SddDetail>(m, sdd::load_sdd_detail, sdd::save_sdd_detail, [&](json& d) { d[at] = value; });
        else
            enter<rot::RotMatterDetail>(m, rot::load_rot_detail, rot::save_rot_detail,
                                        [&](json& d) { d[at] = value; });
        for (const auto& entry : run(m, complete_intake())) EXPECT_EQ(entry["status"], "ok") << entry.dump();
        const json doc = stored(k.searches ? "SELECT data_json FROM sdd_matter_data" : "SELECT data_json FROM rot_matter_data", m);
        EXPECT_EQ(doc[at], value);
    }
}

// One tool whose document cannot be loaded or saved is that tool's "error",
// with no fields: its stored row is left exactly as it was, and the tools
// after it are still filled and saved.
TEST_F(IntakePrefill, AToolThatFailsIsAnErrorAndTheOthersStillFill) {
    struct Case {
        const char* what;
        const char* tool_id;
        const char* table;
        bool save_fails;  // else the stored document cannot be read
    } cases[] = {
        {"unreadable searches", "searches-due-diligence", "sdd_matter_data", false},
        {"unreadable requisitions", "requisitions-on-title", "rot_matter_data", false},
        {"unreadable stamp duty", "stamp-duty", "sd_matter_data", false},
        {"unreadable closing statement", "closing-statement", "cs_matter_data", false},
        {"searches refusing the save", "searches-due-diligence", "sdd_matter_data", true},
        {"closing statement refusing the save", "closing-statement", "cs_matter_data", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string m = matter();
        run(m, complete_intake());  // every document now has a row
        const std::string table = k.table;
        const std::string where = " WHERE matter_id = '" + m + "'";
        if (k.save_fails)
            exec("CREATE TRIGGER refuse_save BEFORE UPDATE ON " + table +
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        else
            exec("UPDATE " + table + " SET data_json = '{\"half\":' " + where);
        const std::string before = text("SELECT data_json || '|' || updated_at FROM " + table + where);

        const json manifest = run(m, complete_intake());
        if (k.save_fails) exec("DROP TRIGGER refuse_save");
        ASSERT_EQ(manifest.size(), 4u);
        for (const auto& entry : manifest) {
            if (entry["tool_id"] == k.tool_id)
                EXPECT_EQ(entry, json({{"tool_id", k.tool_id}, {"fields_prefilled", json::array()}, {"status", "error"}}));
            else
                EXPECT_EQ(entry["status"], "ok") << entry.dump();
        }
        EXPECT_EQ(text("SELECT data_json || '|' || updated_at FROM " + table + where), before);
    }
}

}  // namespace
}  // namespace tbtest
