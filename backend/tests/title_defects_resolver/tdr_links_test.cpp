// The title defects resolver's links with the other tools: pushes into the
// requisitions checklist, the undertakings register and the contract,
// detection from search findings, the context import and scenarios.
#include <functional>
#include <map>
#include <tuple>

#include "services/defect_register/records.hpp"
#include "title_defects_resolver/tdr_fixture.hpp"

namespace tbtest {
namespace {

class TdrLinks : public TdrFixture {
protected:
    json rot_item(const std::string& key, const std::string& matter_id = "") {
        json d = ok("rot_get_detail", {{"matterId", matter_id.empty() ? matter_id_ : matter_id}});
        for (const auto& i : d["checklist_items"])
            if (i["key"] == key) return i;
        return nullptr;
    }
    // A searches document the searches tool reads whole: its document for
    // the matter with `partial` merged over it, for the caller to store in
    // the row (which the read may have written from the case hub: removed).
    std::string whole_searches(const std::string& matter_id, const std::string& partial) {
        json doc = ok("sdd_get_detail", {{"matterId", matter_id}});
        exec("DELETE FROM sdd_matter_data WHERE matter_id = ?1", matter_id);
        for (const char* key : {"matter_id", "created_at", "updated_at"}) doc.erase(key);
        doc.merge_patch(json::parse(partial));
        return doc.dump();
    }
    void store_searches(const json& doc) {
        ok("upsert_tool_data", {{"input", {{"matter_id", matter_id_}, {"tool_id", "searches-due-diligence"},
                                           {"data_json", doc.dump()}}}});
    }
};

TEST_F(TdrLinks, PushesIntoTheRequisitionsChecklist) {
    // The answer's own text, so that its keys are held to their written order.
    EXPECT_EQ(call("tdr_sync_to_rot", {{"matterId", matter_id_}}).json,
              R"({"success":true,"target_tool":"requisitions-on-title","reference":null,)"
              R"("message":"Synced 0 defect(s) to Requisitions on Title checklist"})");
    EXPECT_EQ(fail("tdr_execute_push", {{"matterId", matter_id_}, {"actionId", "x"}}),
              "Validation error: Unknown push action: x");

    // The requisitions tool has stored its document: the item is found there.
    ok("rot_save_detail", {{"detail", ok("rot_get_detail", {{"matterId", matter_id_}})}});
    json d = save_defect(defect(matter_id_, "defect_flood_risk"));
    json item = rot_item("flood_risk");
    EXPECT_TRUE(item["raised"].get<bool>());
    EXPECT_EQ(item["status"], "raised");
    EXPECT_EQ(item["notes"], "Auto-linked from title-defects-resolver: Defect defect_flood_risk (defect_flood_risk)");
    EXPECT_EQ(item["reply_text"], "Title defect identified: Defect defect_flood_risk\n\nAbout defect_flood_risk");

    json r = ok("tdr_save_resolution", {{"resolution", resolution(d, "requisition", "Flood cover", "Please confirm cover.")}});
    // The push records where the resolution went and leaves the rest as stored.
    exec("UPDATE tdr_resolutions SET resolution_type = 'Requisition (urgent)'");
    json pushed = ok("tdr_execute_push", {{"matterId", matter_id_}, {"actionId", "push_rot_" + d["id"].get<std::string>()}});
    EXPECT_EQ(text("SELECT resolution_type FROM tdr_resolutions"), "Requisition (urgent)");
    EXPECT_EQ(pushed["reference"], "flood_risk");
    EXPECT_EQ(pushed["message"], "Requisition raised in Requisitions on Title from title defect");
    EXPECT_EQ(rot_item("flood_risk")["reply_text"], "Please confirm cover.");
    json pack = ok("tdr_get_resolution_pack", {{"defectId", d["id"]}});
    EXPECT_EQ(pack["resolutions"][0]["pushed_to_tool"], "requisitions-on-title");
    EXPECT_EQ(pack["resolutions"][0]["pushed_ref"], "flood_risk");
    EXPECT_EQ(pack["resolutions"][0]["status"], "draft");

    d["status"] = "resolved";
    save_defect(d);
    EXPECT_EQ(fail("tdr_push_to_rot", {{"matterId", matter_id_}, {"defectId", d["id"]}}),
              "Validation error: No ROT checklist mapping for defect 'defect_flood_risk'");
    json actions = ok("tdr_list_push_actions", {{"matterId", matter_id_}, {"defectId", nullptr}});
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]["description"], "Auto-raise mapped ROT checklist items for 0 open defect(s).");
    EXPECT_FALSE(actions[0]["enabled"].get<bool>());
}

// A saved defect is raised in the requisitions checklist only while it is
// open, and the save never depends on it: a checklist that cannot be read or
// written leaves the defect saved and the checklist as it was. A closed
// defect still offers its requisition, which is refused when run and
// changes nothing.
TEST_F(TdrLinks, ADefectIsRaisedOnlyWhileOpenAndItsSaveNeverWaitsOnTheChecklist) {
    auto checklist_rows = [&] {
        return text("SELECT coalesce(group_concat(matter_id || ':' || data_json, ';'), '-') FROM rot_matter_data");
    };
    ok("rot_save_detail", {{"detail", ok("rot_get_detail", {{"matterId", matter_id_}})}});
    const std::string stored = text("SELECT data_json FROM rot_matter_data");
    struct Case {
        const char* what;
        const char* status;
        const char* arrange;  // SQL run before the save; the stored checklist is put back after
    };
    const Case cases[] = {
        {"resolved", "resolved", ""},
        {"waived", "waived", ""},
        {"open, over a checklist that is not JSON", "open", "UPDATE rot_matter_data SET data_json = 'not json'"},
        {"open, over a checklist whose save is refused", "open",
         "CREATE TRIGGER refuse_rot BEFORE INSERT ON rot_matter_data BEGIN SELECT RAISE(ABORT, 'refused'); END"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.arrange) exec(c.arrange);
        const std::string before = checklist_rows();
        const json saved = save_defect(defect(matter_id_, "defect_flood_risk", c.status));
        EXPECT_EQ(saved["status"], c.status);
        EXPECT_EQ(saved["rot_item_key"], "flood_risk");
        EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_defects WHERE deleted_at IS NULL AND id = '" +
                        saved["id"].get<std::string>() + "'"),
                  1);
        EXPECT_TRUE(checklist_rows() == before) << "the requisitions checklist changed";
        if (std::string(c.status) != "open") {
            const std::string id = saved["id"];
            const json offered = ok("tdr_list_push_actions", {{"matterId", matter_id_}, {"defectId", id}});
            ASSERT_EQ(offered.size(), 1u);
            EXPECT_EQ(offered[0]["id"], "push_rot_" + id);
            EXPECT_TRUE(offered[0]["enabled"].get<bool>());
            ok("tdr_save_resolution", {{"resolution", resolution(saved, "requisition", "Cover", "Please confirm.")}});
            EXPECT_EQ(fail("tdr_execute_push", {{"matterId", matter_id_}, {"actionId", "push_rot_" + id}}),
                      "Validation error: No ROT checklist mapping for defect 'defect_flood_risk'");
            EXPECT_TRUE(checklist_rows() == before) << "the requisitions checklist changed";
            EXPECT_EQ(text("SELECT coalesce(pushed_to_tool, '-') FROM tdr_resolutions WHERE defect_id = '" + id + "'"),
                      "-");
        }
        exec("DROP TRIGGER IF EXISTS refuse_rot");
        exec("UPDATE rot_matter_data SET data_json = ?1", stored);
        ok("tdr_delete_defect", {{"id", saved["id"]}});
    }
}

// A sync that raises nothing changes nothing, by either command: a matter
// whose defects are all closed or map to no item is not marked changed, and
// one whose register was never opened is not set up by it. A matter that is
// not there is refused.
TEST_F(TdrLinks, ASyncThatRaisesNothingChangesNothing) {
    save_defect(defect(matter_id_, "defect_flood_risk", "resolved"));
    save_defect(defect(matter_id_, "my_own_key"));
    const std::string unopened = new_matter("Unopened", "KB-0007");
    const std::pair<std::string, json> calls[] = {
        {"tdr_sync_to_rot", json::object()},
        {"tdr_execute_push", {{"actionId", "sync_all_rot"}}},
    };
    for (const auto& m : {matter_id_, unopened}) {
        const std::string state = "SELECT (SELECT updated_at || '|' || sync_version FROM matters WHERE id = '" + m +
                                  "') || '|' || (SELECT COUNT(*) FROM tdr_matter_meta) || '|' || (SELECT COUNT(*) "
                                  "FROM tdr_investigation_items) || '|' || (SELECT COUNT(*) FROM rot_matter_data)";
        const std::string before = text(state);
        for (const auto& [command, args] : calls) {
            SCOPED_TRACE(command + " on " + (m == unopened ? "an unopened matter" : "closed defects"));
            json sent = args;
            sent["matterId"] = m;
            EXPECT_EQ(ok(command, sent)["message"], "Synced 0 defect(s) to Requisitions on Title checklist");
            EXPECT_EQ(text(state), before);
        }
    }
    for (const auto& [command, args] : calls) {
        json sent = args;
        sent["matterId"] = "no-such-matter";
        EXPECT_EQ(fail(command, sent), "Not found: Matter not found: no-such-matter") << command;
    }
}

// A resolution that cannot be read stops the push: the defect's own words
// would otherwise be raised in place of the reply the firm wrote.
TEST_F(TdrLinks, AResolutionThatCannotBeReadStopsTheRequisitionPush) {
    ok("rot_save_detail", {{"detail", ok("rot_get_detail", {{"matterId", matter_id_}})}});
    json d = save_defect(defect(matter_id_, "defect_flood_risk"));
    ok("tdr_save_resolution", {{"resolution", resolution(d, "requisition", "Flood cover", "Please confirm cover.")}});
    exec("UPDATE tdr_resolutions SET body_text = X'00'");
    const json before = rot_item("flood_risk");
    for (const auto& [command, args] : std::vector<std::pair<std::string, json>>{
             {"tdr_push_to_rot", {{"matterId", matter_id_}, {"defectId", d["id"]}}},
             {"tdr_sync_to_rot", {{"matterId", matter_id_}}}}) {
        EXPECT_NE(fail(command, args).find("body_text"), std::string::npos) << command;
        EXPECT_EQ(rot_item("flood_risk"), before) << command;
    }
}

// Raising a defect on an item the checklist already has marks it raised with
// the defect's reply and note, and leaves the rest of the item as the
// requisitions tool holds it: its key, section, wording, documents,
// visibility and risk. Both a catalogue item and one a defect added before.
TEST_F(TdrLinks, ARaisedItemKeepsItsOwnWordingAndPlace) {
    json first = defect(matter_id_, "my_key");
    first["rot_item_key"] = "custom_point";
    save_defect(first);
    json rot = ok("rot_get_detail", {{"matterId", matter_id_}});
    for (auto& i : rot["checklist_items"]) {
        if (i["key"] != "boundaries" && i["key"] != "custom_point") continue;
        i["text"] = "Please confirm the boundaries as walked on 3 March.";
        i["document_refs"] = json::array({"Folio DN1234F map"});
        i["visible"] = false;
        i["risk_level"] = "low";
        i["section"] = "premises";
        i["raised"] = false;
        i["status"] = "pending";
    }
    ok("rot_save_detail", {{"detail", rot}});

    for (const char* key : {"boundaries", "custom_point"}) {
        SCOPED_TRACE(key);
        const json before = rot_item(key);
        ASSERT_EQ(before["document_refs"], json::array({"Folio DN1234F map"}));
        json sent = defect(matter_id_, "defect_boundary_discrepancy");
        sent["rot_item_key"] = key;
        const json d = save_defect(sent);
        json expected = before;
        expected["raised"] = true;
        expected["status"] = "raised";
        expected["reply_text"] = "Title defect identified: Defect defect_boundary_discrepancy\n\nAbout defect_boundary_discrepancy";
        expected["notes"] = "Auto-linked from title-defects-resolver: Defect defect_boundary_discrepancy (defect_boundary_discrepancy)";
        EXPECT_EQ(rot_item(key), expected);

        ok("tdr_save_resolution", {{"resolution", resolution(d, "requisition", "Walk", "Please walk the boundary.")}});
        ok("tdr_push_to_rot", {{"matterId", matter_id_}, {"defectId", d["id"]}});
        expected["reply_text"] = "Please walk the boundary.";
        EXPECT_EQ(rot_item(key), expected);
    }
}

TEST_F(TdrLinks, AMatterWithoutARequisitionsDocumentGetsOneThatItsToolReads) {
    json custom = defect(matter_id_, "my_key");
    custom["rot_item_key"] = "custom_point";
    const json saved = save_defect(custom);
    json item = rot_item("custom_point");
    ASSERT_FALSE(item.is_null());
    EXPECT_EQ(item["section"], "title_defects");
    EXPECT_EQ(item["notes"], "Linked from title-defects-resolver defect " + saved["id"].get<std::string>());
    EXPECT_EQ(item["text"], "Defect my_key: Title defect identified: Defect my_key\n\nAbout my_key");
    EXPECT_EQ(item["risk_level"], "high");
    EXPECT_EQ(ok("rot_get_detail", {{"matterId", matter_id_}})["checklist_items"].size(), 67u);
}

TEST_F(TdrLinks, AnUndertakingPushFilesADraftUnderTheResolutionsMatter) {
    json d = save_defect(defect(matter_id_, "defect_judgment_lrm"));
    json r = ok("tdr_save_resolution", {{"resolution", resolution(d, "undertaking", "Discharge", "We undertake...")}});
    std::string other = new_matter("Elsewhere", "KB-0009");
    json actions = ok("tdr_list_push_actions", {{"matterId", matter_id_}, {"defectId", d["id"]}});
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[1]["id"], "push_und_" + r["id"].get<std::string>());
    EXPECT_TRUE(actions[1]["enabled"].get<bool>());
    json pushed = ok("tdr_push_undertaking", {{"matterId", other}, {"resolutionId", r["id"]}});
    EXPECT_EQ(pushed["target_tool"], "undertakings-register");
    EXPECT_EQ(text("SELECT matter_id || '|' || category || '|' || direction || '|' || status || '|' || source_tool || "
                   "'|' || source_ref || '|' || title FROM ur_undertakings"),
              matter_id_ + "|title|given|draft|title-defects-resolver|" + d["id"].get<std::string>() + "|Discharge");
    EXPECT_EQ(text("SELECT pushed_ref FROM tdr_resolutions"), pushed["reference"].get<std::string>());
    EXPECT_EQ(text("SELECT status FROM tdr_resolutions"), "pushed");
    EXPECT_FALSE(ok("tdr_list_push_actions", {{"matterId", matter_id_}, {"defectId", d["id"]}})[1]["enabled"].get<bool>());
}

TEST_F(TdrLinks, ASpecialConditionIsAddedToTheContractAsOneOfItsOwn) {
    json d = save_defect(defect(matter_id_, "defect_restrictive_covenant"));
    json r = ok("tdr_save_resolution", {{"resolution", resolution(d, "special_condition", "Covenant release", "The Vendor shall...")}});
    EXPECT_EQ(fail("tdr_push_special_condition", {{"matterId", matter_id_}, {"resolutionId", r["id"]}}),
              "Validation error: Contract for Sale data not found for matter");
    EXPECT_EQ(text("SELECT status FROM tdr_resolutions"), "draft");

    ok("cfs_load_sample_data", {{"matterId", matter_id_}});
    // The requisition raised first leaves its checklist key as the
    // resolution's reference; adding the condition keeps it.
    const std::string key =
        ok("tdr_push_to_rot", {{"matterId", matter_id_}, {"defectId", d["id"]}})["reference"].get<std::string>();
    json pushed = ok("tdr_execute_push", {{"matterId", matter_id_}, {"actionId", "push_sc_" + r["id"].get<std::string>()}});
    EXPECT_EQ(pushed["message"], "Special condition added to Contract for Sale data");
    json selected = ok("cfs_get_matter", {{"matterId", matter_id_}})["data"]["specialConditions"]["selected"];
    ASSERT_EQ(selected.size(), 6u);
    EXPECT_EQ(selected[5], json::parse(R"({"conditionId":null,"sortOrder":5,"isCustom":true,"title":"Covenant release",)"
                                       R"("text":"The Vendor shall..."})"));
    EXPECT_EQ(text("SELECT pushed_to_tool || '|' || status || '|' || pushed_ref FROM tdr_resolutions"),
              "contract-for-sale|pushed|" + key);

    // A contract without special conditions gets the list made.
    std::string other = new_matter("Second", "KB-0003");
    json d2 = save_defect(defect(other, "defect_family_home"));
    json r2 = ok("tdr_save_resolution", {{"resolution", resolution(d2, "special_condition", "Consent", "Spouse consents")}});
    ok("upsert_tool_data", {{"input", {{"matter_id", other}, {"tool_id", "contract-for-sale"},
                                       {"data_json", R"({"workflowStatus":"draft","data":{"property":{}}})"}}}});
    ok("tdr_push_special_condition", {{"matterId", other}, {"resolutionId", r2["id"]}});
    std::string stored = text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'contract-for-sale' AND matter_id = '" + other + "'");
    EXPECT_EQ(json::parse(stored)["data"]["specialConditions"]["selected"][0]["title"], "Consent");
}

// The contract as stored decides where a pushed condition goes: a document
// without a "data" member takes it at its top, in the pushed-conditions list
// it carries and among the chosen conditions; a stored record that does not
// read as JSON (refused as the contract tool's own read refuses it), or
// holds no contract object, takes nothing, and the resolution is not marked
// as pushed.
TEST_F(TdrLinks, AConditionIsAddedOnlyToAContractThatReads) {
    const json d = save_defect(defect(matter_id_, "defect_restrictive_covenant"));
    const json r = ok("tdr_save_resolution", {{"resolution", resolution(d, "special_condition", "Release", "The Vendor shall...")}});
    auto store = [&](const std::string& doc) {
        ok("upsert_tool_data", {{"input", {{"matter_id", matter_id_}, {"tool_id", "contract-for-sale"}, {"data_json", doc}}}});
    };
    const std::string contract = "SELECT data_json FROM matter_tool_data WHERE tool_id = 'contract-for-sale'";
    const std::string marked = "SELECT status || '|' || coalesce(pushed_to_tool, '-') FROM tdr_resolutions";
    const std::pair<const char*, const char*> refused[] = {
        {"not json", "A saved record could not be read: expected ident at line 1 column 2"},
        {"[1,2]", "Validation error: Contract for Sale data has no contract to add a condition to"},
        {R"({"data":null})", "Validation error: Contract for Sale data has no contract to add a condition to"},
    };
    for (const auto& [doc, refusal] : refused) {
        SCOPED_TRACE(doc);
        store(doc);
        EXPECT_EQ(fail("tdr_push_special_condition", {{"matterId", matter_id_}, {"resolutionId", r["id"]}}), refusal);
        EXPECT_EQ(text(contract), doc);
        EXPECT_EQ(text(marked), "draft|-");
    }

    store(R"({"special_conditions":{"selected":[{"id":"a"}]}})");
    ok("tdr_push_special_condition", {{"matterId", matter_id_}, {"resolutionId", r["id"]}});
    json stored = json::parse(text(contract));
    EXPECT_FALSE(stored.contains("data"));
    const json& pushed = stored["special_conditions"]["selected"];
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[1]["title"], "Release");
    EXPECT_EQ(pushed[1]["bodyText"], "The Vendor shall...");
    EXPECT_EQ(pushed[1]["source"], "title-defects-resolver");
    EXPECT_EQ(stored["specialConditions"]["selected"],
              json::parse(R"([{"conditionId":null,"sortOrder":0,"isCustom":true,"title":"Release","text":"The Vendor shall..."}])"));
    EXPECT_EQ(text(marked), "pushed|contract-for-sale");
}

// A page that names another matter never carries this matter's remedy into
// that matter's contract: the condition joins the resolution's own sale, by
// either command, and the other contract is left as it was.
TEST_F(TdrLinks, ASpecialConditionGoesIntoTheResolutionsOwnContract) {
    json d = save_defect(defect(matter_id_, "defect_restrictive_covenant"));
    std::string other = new_matter("Elsewhere", "KB-0009");
    ok("cfs_load_sample_data", {{"matterId", matter_id_}});
    ok("cfs_load_sample_data", {{"matterId", other}});
    auto contract = [&](const std::string& m) {
        return text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'contract-for-sale' AND matter_id = '" + m +
                    "'");
    };
    const std::string untouched = contract(other);
    struct Case {
        const char* how;
        std::function<json(const std::string&)> push;
    };
    const std::vector<Case> cases = {
        {"tdr_push_special_condition",
         [&](const std::string& id) {
             return ok("tdr_push_special_condition", {{"matterId", other}, {"resolutionId", id}});
         }},
        {"tdr_execute_push",
         [&](const std::string& id) {
             return ok("tdr_execute_push", {{"matterId", other}, {"actionId", "push_sc_" + id}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        json r = ok("tdr_save_resolution", {{"resolution", resolution(d, "special_condition", c.how, "The Vendor shall...")}});
        const std::string id = r["id"];
        EXPECT_EQ(c.push(id)["reference"], id);
        json selected = json::parse(contract(matter_id_))["data"]["specialConditions"]["selected"];
        EXPECT_EQ(selected.back()["title"], c.how);
        EXPECT_EQ(contract(other), untouched);
        EXPECT_EQ(text("SELECT status FROM tdr_resolutions WHERE id = '" + id + "'"), "pushed");
    }
}

// An action runs by the form of its id alone, whatever the list offered:
// an id that only begins like "sync_all_rot" is no action, a form with no
// id after it names no row, and an undertaking pushed twice is filed twice.
TEST_F(TdrLinks, AnActionRunsByTheFormOfItsId) {
    json d = save_defect(defect(matter_id_, "defect_judgment_lrm"));
    const std::pair<const char*, std::string> refusals[] = {
        {"sync_all_rot_now", "Validation error: Unknown push action: sync_all_rot_now"},
        {"PUSH_ROT_x", "Validation error: Unknown push action: PUSH_ROT_x"},
        {"push_sc_", "Not found: Resolution not found"},
        {"push_und_", "Not found: Resolution not found"},
        {"push_rot_", "Not found: Defect not found"},
    };
    for (const auto& [action, refusal] : refusals)
        EXPECT_EQ(fail("tdr_execute_push", {{"matterId", matter_id_}, {"actionId", action}}), refusal) << action;

    json r = ok("tdr_save_resolution", {{"resolution", resolution(d, "undertaking", "Discharge", "We undertake...")}});
    const std::string action = "push_und_" + r["id"].get<std::string>();
    json first = ok("tdr_execute_push", {{"matterId", matter_id_}, {"actionId", action}});
    // Offered disabled now, it still runs when asked.
    EXPECT_FALSE(ok("tdr_list_push_actions", {{"matterId", matter_id_}, {"defectId", d["id"]}})[1]["enabled"].get<bool>());
    json second = ok("tdr_execute_push", {{"matterId", matter_id_}, {"actionId", action}});
    EXPECT_NE(first["reference"], second["reference"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_undertakings"), 2);
    EXPECT_EQ(text("SELECT pushed_ref FROM tdr_resolutions"), second["reference"].get<std::string>());

    // The same defect raised twice is one checklist item, its notes
    // rewritten by the second.
    ok("tdr_push_to_rot", {{"matterId", matter_id_}, {"defectId", d["id"]}});
    ok("tdr_push_to_rot", {{"matterId", matter_id_}, {"defectId", d["id"]}});
    int items = 0;
    const json checklist = ok("rot_get_detail", {{"matterId", matter_id_}})["checklist_items"];
    for (const auto& i : checklist)
        if (i["key"] == d["rot_item_key"]) {
            ++items;
            EXPECT_EQ(i["notes"], "Auto-linked from title-defects-resolver: Defect defect_judgment_lrm (defect_judgment_lrm)");
            EXPECT_EQ(i["reply_text"], "We undertake...");
        }
    EXPECT_EQ(items, 1);
}

// A defect's actions: its requisition first, then one for each special
// condition or undertaking among its resolutions, newest first (the other
// kinds offer none). Raising the requisition marks the newest resolution
// alone. The matter's one action counts every open defect; its sync raises
// only those that map to an item.
TEST_F(TdrLinks, ADefectOffersItsRequisitionThenItsResolutionsNewestFirst) {
    const json d = save_defect(defect(matter_id_, "defect_right_of_way"));
    const std::string defect_id = d["id"];
    std::vector<std::string> ids;
    for (const auto& [type, title, day] : {std::tuple{"special_condition", "Grant of way", "01"},
                                           std::tuple{"indemnity", "Title cover", "02"},
                                           std::tuple{"undertaking", "Confirm the way", "03"}}) {
        const json r = ok("tdr_save_resolution", {{"resolution", resolution(d, type, title, std::string(title) + " body")}});
        ids.push_back(r["id"]);
        exec("UPDATE tdr_resolutions SET created_at = ?1 WHERE id = ?2", std::string("2026-01-") + day + "T09:00:00+00:00",
             ids.back());
    }
    auto action = [&](const std::string& id, const char* target, const char* type, const std::string& label,
                      const char* description) {
        return json{{"id", id},       {"target_tool", target},         {"action_type", type}, {"label", label},
                    {"description", description}, {"defect_id", defect_id}, {"enabled", true}};
    };
    const json offered = json::array(
        {action("push_rot_" + defect_id, "requisitions-on-title", "push_requisitions", "Raise linked ROT requisition",
                "Raise the mapped Requisitions on Title checklist item for this defect."),
         action("push_und_" + ids[2], "undertakings-register", "push_undertaking", "Push undertaking: Confirm the way",
                "Create an undertaking draft in the Undertakings Register."),
         action("push_sc_" + ids[0], "contract-for-sale", "push_special_conditions",
                "Push special condition: Grant of way", "Append this resolution as a special condition in Contract for Sale.")});
    EXPECT_EQ(ok("tdr_list_push_actions", {{"matterId", matter_id_}, {"defectId", defect_id}}), offered);

    ok("tdr_push_to_rot", {{"matterId", matter_id_}, {"defectId", defect_id}});
    EXPECT_EQ(text("SELECT group_concat(title || ':' || coalesce(pushed_to_tool, '-') || ':' || "
                   "coalesce(pushed_ref, '-') || ':' || status, ';') FROM "
                   "(SELECT * FROM tdr_resolutions ORDER BY created_at)"),
              "Grant of way:-:-:draft;Title cover:-:-:draft;Confirm the way:requisitions-on-title:easements_burden:draft");
    // Raising the requisition drafted no undertaking: the newest resolution's
    // own push is still offered, as is every other.
    EXPECT_EQ(ok("tdr_list_push_actions", {{"matterId", matter_id_}, {"defectId", defect_id}}), offered);

    save_defect(defect(matter_id_, "my_own_key"));
    save_defect(defect(matter_id_, "defect_flood_risk", "waived"));
    const json matter_wide = ok("tdr_list_push_actions", {{"matterId", matter_id_}, {"defectId", nullptr}});
    ASSERT_EQ(matter_wide.size(), 1u);
    EXPECT_EQ(matter_wide[0], (json{{"id", "sync_all_rot"},
                                    {"target_tool", "requisitions-on-title"},
                                    {"action_type", "sync_rot"},
                                    {"label", "Sync all defects to ROT"},
                                    {"description", "Auto-raise mapped ROT checklist items for 2 open defect(s)."},
                                    {"defect_id", nullptr},
                                    {"enabled", true}}));
    EXPECT_EQ(ok("tdr_execute_push", {{"matterId", matter_id_}, {"actionId", "sync_all_rot"}})["message"],
              "Synced 1 defect(s) to Requisitions on Title checklist");
}

TEST_F(TdrLinks, DetectionRaisesDefectsFromSearchFindings) {
    exec("UPDATE tdr_settings SET auto_detect_enabled = 0");
    // Switched off, nothing is read beyond the settings: not even whether the matter is there.
    for (const std::string& m : {matter_id_, std::string("no-such-matter")})
        EXPECT_EQ(call("tdr_run_detection", {{"matterId", m}}).json,
                  R"({"new_defects":[],"updated_items":[],"warnings":["Auto-detect is disabled in settings"]})");
    exec("UPDATE tdr_settings SET auto_detect_enabled = 1");
    // A matter that is not there, or is in the bin, is refused and nothing is set up for it.
    const std::string binned = new_matter("Binned", "KB-0009");
    ok("delete_matter", {{"id", binned}});
    for (const std::string& missing : {std::string("no-such-matter"), binned})
        EXPECT_EQ(fail("tdr_run_detection", {{"matterId", missing}}), "Not found: Matter not found: " + missing);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_matter_meta"), 0);
    detail();
    // A run over a matter with nothing to find still answers all three lists.
    EXPECT_EQ(ok("tdr_run_detection", {{"matterId", matter_id_}}).dump(),
              R"({"new_defects":[],"updated_items":[],"warnings":[]})");
    store_searches({{"findings",
                     {{{"search_key", "mud_search"}, {"title", "MUD"}, {"description", "Arrears"}},
                      {{"search_key", "management_company"}, {"title", "Mgmt"}, {"description", "More arrears"}},
                      {{"search_key", "odd_search"}, {"title", "Odd"}, {"description", "Nothing known"}}}},
                    {"searches", {{{"status", "issues_found"}}}}});
    json r = ok("tdr_run_detection", {{"matterId", matter_id_}});
    ASSERT_EQ(r["new_defects"].size(), 1u);
    EXPECT_EQ(r["new_defects"][0]["defect_key"], "defect_mud_arrears");
    EXPECT_EQ(r["new_defects"][0]["source"], "auto_detect");
    EXPECT_EQ(r["new_defects"][0]["description"],
              "Service charge or management company arrears affect the property.\n\nSearch finding: MUD — Arrears");
    ASSERT_EQ(r["updated_items"].size(), 1u);
    EXPECT_EQ(r["updated_items"][0]["item_key"], "lh_management_company");
    EXPECT_EQ(r["updated_items"][0]["status"], "issue_found");
    EXPECT_EQ(r["warnings"], json({"Unmapped SDD finding: Odd (odd_search)", "Unmapped SDD finding: Search issue ()"}));
    // A second run over the same findings makes nothing, moves nothing and
    // says the same.
    json again = ok("tdr_run_detection", {{"matterId", matter_id_}});
    EXPECT_TRUE(again["new_defects"].empty());
    EXPECT_EQ(again["updated_items"], json::array());
    EXPECT_EQ(again["warnings"], r["warnings"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_defects"), 1);
}

// A rule's pattern is found anywhere in a finding's key, title and
// description, whatever their case; a defect the matter has in any status is
// not raised again and its item is left, while one deleted is raised anew; a
// catalogue key is no unmapped finding.
TEST_F(TdrLinks, DetectionReadsTheWholeFindingAndRaisesEachDefectOnce) {
    detail();
    save_defect(defect(matter_id_, "defect_environmental", "resolved"));
    ok("tdr_delete_defect", {{"id", save_defect(defect(matter_id_, "defect_flood_risk"))["id"]}});
    store_searches({{"findings",
                     {{{"search_key", "local_search"}, {"title", "Result of PLANNING_SEARCH"}, {"description", "Extension"}},
                      {{"search_key", "building_compliance"}, {"title", 7}, {"description", "No certificate"}},
                      {{"search_key", "environmental_search"}, {"title", "Env"}, {"description", "Tank"}},
                      {{"search_key", "defect_right_of_way"}, {"title", "Lane"}}}},
                    {"searches", {{{"key", "flood_risk"}, {"status", "issues_found"}, {"title", "Flood"},
                                   {"result_summary", "Zone A"}},
                                  {{"key", "flood_risk"}, {"status", "clear"}, {"title", "Flood again"}}}}});
    json r = ok("tdr_run_detection", {{"matterId", matter_id_}});
    std::vector<std::string> keys, endings, items;
    for (const auto& d : r["new_defects"]) {
        keys.push_back(d["defect_key"]);
        const std::string description = d["description"];
        endings.push_back(description.substr(description.find("\n\nSearch finding: ")));
    }
    for (const auto& i : r["updated_items"]) items.push_back(i["item_key"].get<std::string>() + " " + i["status"].get<std::string>());
    EXPECT_EQ(keys, (std::vector<std::string>{"defect_planning_breach", "defect_flood_risk"}));
    EXPECT_EQ(endings, (std::vector<std::string>{"\n\nSearch finding: Result of PLANNING_SEARCH — Extension",
                                                 "\n\nSearch finding: Flood — Zone A"}));
    EXPECT_EQ(items, (std::vector<std::string>{"plan_permission_status issue_found", "env_flood_risk issue_found"}));
    EXPECT_EQ(r["warnings"], json({"Unmapped SDD finding: Result of PLANNING_SEARCH (local_search)"}));
    EXPECT_EQ(text("SELECT status FROM tdr_investigation_items WHERE matter_id = '" + matter_id_ +
                   "' AND item_key = 'env_contamination'"),
              "pending");
}

// Each search key raises its own defect and moves its own checklist item, in
// the order the rules are tried; a defect two keys reach is raised by the
// first only, and an item already moved by an earlier rule is not moved again.
TEST_F(TdrLinks, EachSearchKeyRaisesItsDefectAndMovesItsItem) {
    const std::vector<std::string> all = {"land_registry_folio", "land_direct_ldi", "registry_of_deeds", "lis_pendens",
                                          "judgment_search",     "bankruptcy_search", "planning_search",
                                          "planning_enforcement", "building_compliance", "environmental_search",
                                          "flood_risk",          "mud_search",      "management_company"};
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> defects, items;
    };
    const std::vector<Case> cases = {
        {all,
         {"defect_folio_mismatch", "defect_pending_registration", "defect_missing_root", "defect_lis_pendens",
          "defect_judgment_lrm", "defect_bankruptcy", "defect_planning_breach", "defect_planning_enforcement",
          "defect_environmental", "defect_flood_risk", "defect_mud_arrears"},
         {"reg_folio_match", "reg_pending_apps", "reg_unregistered_title", "root_identity_vendor",
          "root_capacity_vendor", "plan_permission_status", "plan_enforcement_notices", "env_contamination",
          "env_flood_risk", "lh_management_company"}},
        {{"planning_enforcement"}, {"defect_planning_enforcement"}, {"plan_enforcement_notices"}},
        {{"building_compliance"}, {"defect_planning_breach"}, {"plan_unauthorised_works"}},
        {{"management_company"}, {"defect_mud_arrears"}, {"lh_management_company"}},
        {{"lis_pendens"}, {"defect_lis_pendens"}, {"reg_pending_apps"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string number = std::to_string(++n);
        matter_id_ = new_matter("Detection " + number, "KB-D" + number);
        detail();
        json findings = json::array();
        for (const auto& key : c.keys) findings.push_back({{"search_key", key}, {"title", "T"}, {"description", "D"}});
        store_searches({{"findings", findings}});
        json r = ok("tdr_run_detection", {{"matterId", matter_id_}});
        std::vector<std::string> defects, items;
        for (const auto& d : r["new_defects"]) defects.push_back(d["defect_key"]);
        for (const auto& i : r["updated_items"]) {
            items.push_back(i["item_key"]);
            EXPECT_EQ(i["status"], "issue_found") << i["item_key"];
        }
        EXPECT_EQ(defects, c.defects) << c.keys.size() << " keys from " << c.keys[0];
        EXPECT_EQ(items, c.items) << c.keys.size() << " keys from " << c.keys[0];
        EXPECT_EQ(r["warnings"], json::array());
    }
}

TEST_F(TdrLinks, ContextFromTheOtherToolsImportsCatalogueDefects) {
    json core = ok("tdr_get_matter_context", {{"matterId", matter_id_}});
    ASSERT_EQ(core.size(), 1u);
    EXPECT_EQ(core[0]["source_tool"], "core");

    const std::string finding_tail = R"(,"notes":null,"common_issue_id":null,"created_at":""})";
    exec("INSERT INTO sdd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, 't', 't')", matter_id_,
         whole_searches(matter_id_,
                        R"({"property":{"address":"4 Elm Row","folios":["DN1"]},"parties":{"purchaser_names":["Aoife"],)"
                        R"("vendor_names":["Brian"]},"findings":[{"id":"f1","search_key":"planning_search","title":"P",)"
                        R"("description":"Extension","risk":"amber","status":"open")" + finding_tail +
                            R"(,{"id":"f2","search_key":"building_compliance","title":"B","description":"No cert",)"
                            R"("risk":"red","status":"open")" + finding_tail +
                            R"(,{"id":"f3","search_key":"import","title":"I","description":"x","risk":"green",)"
                            R"("status":"open")" + finding_tail + "]}"));
    ok("cfs_load_sample_data", {{"matterId", matter_id_}});
    json context = ok("tdr_get_matter_context", {{"matterId", matter_id_}});
    std::map<std::string, json> by_source;
    for (const auto& e : context) by_source[e["source_tool"]] = e;
    EXPECT_EQ(by_source.count("core"), 0u);
    ASSERT_EQ(by_source.count("searches-due-diligence"), 1u);
    ASSERT_EQ(by_source.count("contract-for-sale"), 1u);
    const json& searches = by_source["searches-due-diligence"];
    EXPECT_EQ(searches["client_name"], "Aoife");
    EXPECT_EQ(searches["findings"].size(), 3u);
    EXPECT_EQ(searches["findings"][1]["risk"], "red");
    EXPECT_EQ(by_source["contract-for-sale"]["folios"], json({"DUB12345F"}));
    // Reading the context sets nothing up and writes nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_matter_meta") + count("SELECT COUNT(*) FROM tdr_defects") +
                  count("SELECT COUNT(*) FROM tdr_investigation_items"),
              0);

    json applied = ok("tdr_apply_context", {{"matterId", matter_id_}, {"import", searches}});
    ASSERT_EQ(applied["defects"].size(), 1u);
    EXPECT_EQ(applied["defects"][0]["defect_key"], "defect_planning_breach");
    EXPECT_EQ(applied["defects"][0]["source"], "context_import");
    EXPECT_EQ(applied["defects"][0]["sdd_finding_id"], "f1");
    EXPECT_EQ(applied["defects"][0]["description"],
              "Planning search or inspection reveals unauthorised development.\n\nExtension");
    EXPECT_EQ(applied["meta"]["investigation_status"], "in_progress");
    EXPECT_EQ(ok("tdr_apply_context", {{"matterId", matter_id_}, {"import", searches}})["defects"].size(), 1u);
    // A search key matches only whole and in its own case.
    json other_keys = searches;
    other_keys["findings"] = json::array();
    for (const char* key : {"Flood_risk", "FLOOD_RISK", "flood_risk ", "flood"})
        other_keys["findings"].push_back({{"finding_id", nullptr}, {"search_key", key}, {"title", "F"},
                                          {"description", "Zone A"}, {"risk", "red"}, {"status", "open"}});
    EXPECT_EQ(ok("tdr_apply_context", {{"matterId", matter_id_}, {"import", other_keys}})["defects"].size(), 1u);

    // Applying only adds: an item that has left "pending" keeps its status, a
    // status word the register has no name for leaves the item pending, and an
    // investigation already past "in_progress" is not moved back.
    json detail = ok("tdr_get_detail", {{"matterId", matter_id_}});
    detail["meta"]["investigation_status"] = "under_review";
    ok("tdr_save_detail", {{"detail", detail}});
    auto checklist = [&](const json& items) {
        json import = searches;
        import["findings"] = json::array();
        import["checklist_items"] = json::array();
        for (const auto& [key, status] : items.items())
            import["checklist_items"].push_back({{"item_key", key}, {"title", "T"}, {"status", status}, {"section", "s"}});
        json d = ok("tdr_apply_context", {{"matterId", matter_id_}, {"import", import}});
        std::map<std::string, std::string> statuses;
        for (const auto& i : d["investigation_items"]) statuses[i["item_key"]] = i["status"];
        EXPECT_EQ(d["meta"]["investigation_status"], "under_review");
        return statuses;
    };
    EXPECT_EQ(checklist({{"reg_folio_match", "clear"}})["reg_folio_match"], "clear");
    auto after = checklist({{"reg_folio_match", "issue_found"}, {"plan_permission_status", "in_progress"},
                            {"reg_pending_apps", "raised"}, {"eas_drainage", "not_applicable"},
                            {"eas_rights_of_way", "Clear"}});
    EXPECT_EQ(after["reg_folio_match"], "clear");
    EXPECT_EQ(after["plan_permission_status"], "in_progress");
    EXPECT_EQ(after["reg_pending_apps"], "pending");
    EXPECT_EQ(after["eas_drainage"], "not_applicable");
    // The status words are read as written: another case is another word.
    EXPECT_EQ(after["eas_rights_of_way"], "pending");
}

// A finding the searches tool reads goes to the register as that tool reads
// it: the one-key form of its risk and status and the array form give the
// names the searches workspace shows; one the tool cannot read keeps its
// whole document out, as the searches workspace refuses to open it.
TEST_F(TdrLinks, AStoredFindingReachesTheRegisterAsTheSearchesToolReadsIt) {
    struct Case {
        const char* what;
        std::string finding;  // as stored
        json offered;         // id, search key, title, description, risk, status; null: none offered
    };
    const std::vector<Case> cases = {
        {"the one-key forms",
         R"({"id":"f1","search_key":"flood_risk","title":"F","description":"Zone A","risk":{"red":null},)"
         R"("status":{"waived":null},"notes":null,"created_at":""})",
         {"f1", "flood_risk", "F", "Zone A", "red", "waived"}},
        {"the array form", R"(["f2","planning_search","P","Extension","amber","resolved",null,null,""])",
         {"f2", "planning_search", "P", "Extension", "amber", "resolved"}},
        {"a finding the tool cannot read", R"({"id":"f3","title":"B","risk":{"red":null},"status":"open"})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = new_matter("Purchase", "KB-0012");
        exec("INSERT INTO sdd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, 't', 't')", id,
             whole_searches(id, R"({"findings":[)" + c.finding + "]}"));
        json context = ok("tdr_get_matter_context", {{"matterId", id}});
        ASSERT_EQ(context.size(), 1u);
        if (c.offered.is_null()) {
            EXPECT_EQ(context[0]["source_tool"], "core");
            continue;
        }
        ASSERT_EQ(context[0]["findings"].size(), 1u);
        const json& f = context[0]["findings"][0];
        EXPECT_EQ(json({f["finding_id"], f["search_key"], f["title"], f["description"], f["risk"], f["status"]}),
                  c.offered);
    }
}

// Each source offers its entry only when it holds something of its own: the
// case hub its address (even an empty one) or folios, the searches findings
// or an address, the requisitions a raised item, the contract a record that
// reads as JSON, wrapped or not; "core" stands in only when none does.
TEST_F(TdrLinks, EachSourceOffersItsEntryOnlyWhenItHoldsSomething) {
    const json none = nullptr;
    const json empty = json::array();
    auto entry = [&](const std::string& source) {
        return json{{"source_tool", source}, {"client_name", none}, {"reference", none}, {"property_address", none},
                    {"property_type", none}, {"tenure", none}, {"county", none}, {"folios", empty},
                    {"buyers", empty}, {"sellers", empty}, {"completion_date", none}, {"findings", empty},
                    {"checklist_items", empty}};
    };
    auto hub = [&](const std::string& source, const json& changes) {
        json e = entry(source);
        e["client_name"] = "Aoife Byrne";
        e["reference"] = "KB-0009";
        e["completion_date"] = "2026-05-01";
        e.update(changes);
        return e;
    };
    const std::string contract =
        R"({"property":{"address":"4 Elm Row","propertyType":"house","tenure":5,"county":"Dublin",)"
        R"("folios":[{"folioNumber":"DN7F"},{"folioNumber":3},{}]},"buyers":[{"fullName":"Aoife Byrne"},)"
        R"({"name":"x"}],"sellers":{"fullName":"Brian"},"transaction":{"proposedCompletionDate":"2026-06-30"}})";
    json from_contract = entry("contract-for-sale");
    from_contract.update({{"property_address", "4 Elm Row"}, {"property_type", "house"}, {"county", "Dublin"},
                          {"folios", {"DN7F"}}, {"buyers", {"Aoife Byrne"}}, {"completion_date", "2026-06-30"}});
    struct Case {
        const char* what;
        std::string profile, searches, contract;
        json raised;  // the requisitions stored: null for none
        json answer;
    };
    const std::vector<Case> cases = {
        {"nothing anywhere", "{}", "", "", nullptr, {hub("core", json::object())}},
        {"the hub's folios without an address",
         R"({"folios":["DN1F"],"purchaser_name":"Aoife Byrne","vendor_name":"Brian Ó Briain"})", "", "", nullptr,
         {hub("case-hub", {{"folios", {"DN1F"}}, {"buyers", {"Aoife Byrne"}}, {"sellers", {"Brian Ó Briain"}}})}},
        {"the hub's empty address", R"({"property_address":"","folios":[]})", "", "", nullptr,
         {hub("case-hub", {{"property_address", ""}})}},
        {"searches with neither findings nor an address", "{}",
         R"({"property":{"address":"","folios":["DN2F"]},"parties":{"purchaser_names":["Aoife"]},"findings":[]})", "",
         nullptr, {hub("core", json::object())}},
        {"searches with a finding and an empty address", "{}",
         R"({"property":{"address":"","county":"Cork","folios":["DN2F"]},"parties":{"purchaser_names":["Aoife","Cian"],)"
         R"("vendor_names":["Brian"]},"meta":{"deadlines":{"completion_date":"2026-07-01"}},"findings":[{"id":"f1",)"
         R"("search_key":"flood_risk","title":"F","description":"Zone A","risk":"red","status":"open","created_at":""}]})",
         "", nullptr,
         {[&] {
             json e = entry("searches-due-diligence");
             e.update({{"client_name", "Aoife"}, {"county", "Cork"}, {"folios", {"DN2F"}}, {"buyers", {"Aoife", "Cian"}},
                       {"sellers", {"Brian"}}, {"completion_date", "2026-07-01"},
                       {"findings", {{{"finding_id", "f1"}, {"search_key", "flood_risk"}, {"title", "F"},
                                      {"description", "Zone A"}, {"risk", "red"}, {"status", "open"}}}}});
             return e;
         }()}},
        {"requisitions with nothing raised", "{}", "", "",
         {{{"text", "Is there a septic tank?"}, {"status", "pending"}, {"raised", false}}}, {hub("core", json::object())}},
        {"a contract stored as it is", "{}", "", contract, nullptr, {from_contract}},
        {"a contract wrapped in data", "{}", "", R"({"data":)" + contract + "}", nullptr, {from_contract}},
        {"a contract that is not JSON", "{}", "", "{not json", nullptr, {hub("core", json::object())}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = new_matter("Purchase", "KB-0009");
        exec("UPDATE matters SET client_name = 'Aoife Byrne', case_profile_json = ?1, "
             "key_dates_json = '{\"completion\":\"2026-05-01\"}' WHERE id = ?2",
             c.profile, id);
        if (!c.searches.empty())
            exec("INSERT INTO sdd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, 't', 't')",
                 id, whole_searches(id, c.searches));
        if (!c.contract.empty())
            exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) "
                 "VALUES (?1, ?1, 'contract-for-sale', ?2, 't', 't')",
                 id, c.contract);
        if (!c.raised.is_null()) store_requisitions(id, c.raised);
        EXPECT_EQ(ok("tdr_get_matter_context", {{"matterId", id}}), c.answer);
    }

    // A raised requisition is offered with the requisitions' property and
    // parties, and nothing of the matter's own.
    const std::string id = new_matter("Purchase", "KB-0010");
    store_requisitions(id, {{{"text", "Confirm the boundary"}, {"status", "raised"}, {"raised", true}}});
    json context = ok("tdr_get_matter_context", {{"matterId", id}});
    ASSERT_EQ(context.size(), 1u);
    EXPECT_EQ(context[0]["source_tool"], "requisitions-on-title");
    EXPECT_EQ(context[0]["checklist_items"].size(), 1u);
    EXPECT_EQ(context[0]["checklist_items"][0]["item_key"], "custom_1");
    EXPECT_EQ(context[0]["checklist_items"][0]["status"], "raised");
    for (const char* k : {"client_name", "reference", "completion_date"}) EXPECT_EQ(context[0][k], none) << k;

    // An item is carried when it is flagged or in the raised state, once
    // when both, under its own status in words; a pending unflagged one is not.
    const std::string mixed = new_matter("Purchase", "KB-0011");
    store_requisitions(mixed, {{{"text", "Flagged, answered"}, {"status", "answered"}, {"raised", true}},
                               {{"text", "Raised, unflagged"}, {"status", "raised"}, {"raised", false}},
                               {{"text", "Pending"}, {"status", "pending"}, {"raised", false}},
                               {{"text", "Flagged, not applicable"}, {"status", "na"}, {"raised", true}},
                               {{"text", "Both"}, {"status", "raised"}, {"raised", true}}});
    context = ok("tdr_get_matter_context", {{"matterId", mixed}});
    ASSERT_EQ(context.size(), 1u);
    std::vector<std::vector<std::string>> carried;
    for (const auto& i : context[0]["checklist_items"]) carried.push_back({i["item_key"], i["title"], i["status"]});
    EXPECT_EQ(carried, (std::vector<std::vector<std::string>>{{"custom_1", "Flagged, answered", "answered"},
                                                             {"custom_2", "Raised, unflagged", "raised"},
                                                             {"custom_4", "Flagged, not applicable", "na"},
                                                             {"custom_5", "Both", "raised"}}));

    EXPECT_EQ(fail("tdr_get_matter_context", {{"matterId", "no-such-matter"}}), "Not found: Matter not found: no-such-matter");
}

// A requisition goes to the register as the requisitions tool reads it: a
// status stored in its one-key form, or an item kept as an array, is raised
// (or not) as the checklist shows it.
TEST_F(TdrLinks, ARequisitionReachesTheRegisterAsTheRequisitionsToolReadsIt) {
    struct Case {
        const char* what;
        json item;     // the user's own item as stored, over a standard one
        json offered;  // [key, title, status] of each item carried
    };
    const std::vector<Case> cases = {
        {"a one-key raised status, unflagged",
         {{"status", {{"raised", nullptr}}}, {"raised", false}},
         {{"custom_1", "Confirm the boundary", "raised"}}},
        {"a one-key answered status, flagged",
         {{"status", {{"answered", nullptr}}}, {"raised", true}},
         {{"custom_1", "Confirm the boundary", "answered"}}},
        {"a one-key pending status, unflagged", {{"status", {{"pending", nullptr}}}, {"raised", false}}, json::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = new_matter("Purchase", "KB-0013");
        store_requisitions(id, {{{"text", "Confirm the boundary"}, {"status", "pending"}, {"raised", false}}});
        json doc = json::parse(*text("SELECT data_json FROM rot_matter_data WHERE matter_id = ?1", id));
        for (auto& i : doc["checklist_items"])
            if (i["key"] == "custom_1") i.update(c.item);
        exec("UPDATE rot_matter_data SET data_json = ?1 WHERE matter_id = ?2", doc.dump(), id);
        json carried = json::array();
        for (const auto& e : ok("tdr_get_matter_context", {{"matterId", id}}))
            for (const auto& i : e["checklist_items"]) carried.push_back({i["item_key"], i["title"], i["status"]});
        EXPECT_EQ(carried, c.offered);
    }
    // The array form of an item, in its record's order.
    const std::string id = new_matter("Purchase", "KB-0014");
    store_requisitions(id, {{{"text", "Confirm the boundary"}, {"status", "pending"}, {"raised", false}}});
    json doc = json::parse(*text("SELECT data_json FROM rot_matter_data WHERE matter_id = ?1", id));
    doc["checklist_items"].push_back({"custom_9", "title", "Kept as an array", {{"raised", nullptr}}, nullptr, nullptr,
                                      json::array(), "high", true, false});
    exec("UPDATE rot_matter_data SET data_json = ?1 WHERE matter_id = ?2", doc.dump(), id);
    EXPECT_EQ(ok("rot_get_detail", {{"matterId", id}})["checklist_items"].back()["status"], "raised");
    json context = ok("tdr_get_matter_context", {{"matterId", id}});
    ASSERT_EQ(context.size(), 1u);
    ASSERT_EQ(context[0]["checklist_items"].size(), 1u);
    EXPECT_EQ(context[0]["checklist_items"][0],
              json({{"item_key", "custom_9"}, {"title", "Kept as an array"}, {"status", "raised"}, {"section", "title"}}));
}

// A quick checklist keeps the full mode's requisitions but hides them: one of
// those flagged raised is on no list the requisitions give, so neither title
// register is offered it; a shown one flagged raised is.
TEST_F(TdrLinks, ARequisitionTheChecklistHidesIsNotOffered) {
    json rot = ok("rot_get_detail", {{"matterId", matter_id_}});
    ASSERT_EQ(rot["meta"]["mode"], "quick");
    std::string shown, hidden;
    for (auto& i : rot["checklist_items"]) {
        std::string& key = i["visible"] == true ? shown : hidden;
        if (!key.empty()) continue;
        key = i["key"];
        i["raised"] = true;
    }
    ASSERT_FALSE(shown.empty() || hidden.empty());
    ok("rot_save_detail", {{"detail", rot}});
    ASSERT_EQ(rot_item(hidden)["visible"], false);
    ASSERT_EQ(rot_item(hidden)["raised"], true);
    for (const char* command : {"tdr_get_matter_context", "aft_get_matter_context"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> carried;
        for (const auto& e : ok(command, {{"matterId", matter_id_}}))
            for (const auto& i : e["checklist_items"]) carried.push_back(i["item_key"]);
        EXPECT_EQ(carried, std::vector<std::string>{shown});
    }
}

// The import a card sends back is read by its record's rules before anything
// is applied: the first missing key in declaration order, the first wrong
// value in key order, the array form of thirteen, and an empty text kept.
TEST_F(TdrLinks, AContextImportReadsByItsOwnRules) {
    const json bare = json::parse(R"({"source_tool":"case-hub","folios":[],"buyers":[],"sellers":[],"findings":[],
        "checklist_items":[]})");
    auto with = [&](const json& changes) {
        json v = bare;
        for (const auto& [k, x] : changes.items()) {
            if (x.is_string() && x == "<absent>") v.erase(k);
            else v[k] = x;
        }
        return v;
    };
    json thirteen = json::array({"case-hub", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, json::array(),
                                 json::array(), json::array(), nullptr, json::array(), json::array()});
    json twelve = thirteen;
    twelve.erase(twelve.size() - 1);
    json fourteen = thirteen;
    fourteen.push_back(nullptr);
    const json planning = json::array({nullptr, "planning_search", "Extension", "No permission", "red", "open"});
    expect_reads("tdr_apply_context", "import", {{"matterId", matter_id_}}, {
        {"the bare record", bare, ""},
        {"an extra key and a null county", with({{"defects", 5}, {"county", nullptr}}), ""},
        {"thirteen values", thirteen, ""},
        {"no checklist entries", with({{"checklist_items", "<absent>"}}), "missing field `checklist_items`"},
        {"neither source nor folios", with({{"source_tool", "<absent>"}, {"folios", "<absent>"}}),
         "missing field `source_tool`"},
        {"the source in camel case", with({{"source_tool", "<absent>"}, {"sourceTool", "case-hub"}}),
         "missing field `source_tool`"},
        {"null folios", with({{"folios", nullptr}}), "invalid type: null, expected a sequence"},
        {"buyers and folios both wrong", with({{"buyers", nullptr}, {"folios", 5}}),
         "invalid type: null, expected a sequence"},
        {"twelve values", twelve, "invalid length 12, expected struct MatterContextImport with 13 elements"},
        {"fourteen values", fourteen, "invalid length 14, expected fewer elements in array"},
        {"a string", "case-hub", "invalid type: string \"case-hub\", expected struct MatterContextImport"},
        {"a county as a number", with({{"county", 5}}), "invalid type: integer `5`, expected a string"},
        {"a folio as a number", with({{"folios", {"DN1234", 5}}}), "invalid type: integer `5`, expected a string"},
        {"a second finding that does not read", with({{"findings", {planning, 5}}}),
         "invalid type: integer `5`, expected struct ImportedFinding"},
        {"a checklist entry that does not read", with({{"checklist_items", {5}}}),
         "invalid type: integer `5`, expected struct ImportedChecklistItem"},
    });
    // The refused import stored nothing of its first finding, which reads.
    EXPECT_EQ(ok("tdr_list_defects", {{"matterId", matter_id_}}), json::array());
    ok("tdr_apply_context", {{"matterId", matter_id_}, {"import", with({{"findings", {planning}}})}});
    EXPECT_EQ(ok("tdr_list_defects", {{"matterId", matter_id_}}).size(), 1u);
    // Written back whole: every key, an absent text as null, an empty one kept.
    const std::pair<json, std::string> written[] = {
        {bare, "null"},
        {with({{"client_name", ""}}), R"("")"},
    };
    for (const auto& [given, client] : written) {
        auto read = tb::json::from_value<tb::defect_register::MatterContextImport>(given);
        ASSERT_TRUE(read.ok()) << client;
        EXPECT_EQ(tb::json::to_text(*read),
                  R"({"source_tool":"case-hub","client_name":)" + client + R"(,"reference":null,"property_address":null,)"
                  R"("property_type":null,"tenure":null,"county":null,"folios":[],"buyers":[],"sellers":[],)"
                  R"("completion_date":null,"findings":[],"checklist_items":[]})");
    }
}

TEST_F(TdrLinks, ScenariosWeighTheOpenDefects) {
    struct Defect {
        std::string status, risk;
        std::string key = "";  // else key_<place>
    };
    struct Case {
        std::vector<Defect> defects;
        std::string input;
        std::string risk;
        int open;
    };
    const std::vector<Case> cases = {
        {{{"open", "critical"}}, "{}", "critical", 1},
        {{{"open", "high"}, {"investigating", "high"}, {"escalated", "low"}, {"open", "medium"}}, "{}", "high", 4},
        {{{"open", "high"}, {"open", "high"}, {"proposed_resolution", "high"}, {"resolved", "critical"}}, "{}", "medium", 3},
        {{{"waived", "critical"}}, "{}", "low", 0},
        {{{"open", "critical"}, {"open", "high"}}, R"({"simulate_all_resolved":true})", "low", 0},
        {{{"open", "critical"}}, "not json", "critical", 1},
        {{{"open", "critical"}, {"open", "high"}}, R"({"waive_defect_keys":["key_0",5,{"key_1":true},"key_9"]})",
         "medium", 1},
        // Every live defect is counted, whatever the input does to the rest.
        {{{"open", "critical"}, {"resolved", "high"}, {"waived", "low"}}, R"({"simulate_all_resolved":true})", "low", 0},
        // A waived key takes every defect that carries it.
        {{{"open", "critical", "shared"}, {"open", "high"}, {"investigating", "critical", "shared"}},
         R"({"waive_defect_keys":["shared"]})", "medium", 1},
        // Only a real array and a real true count: a text is neither.
        {{{"open", "critical"}}, R"({"waive_defect_keys":"key_0","simulate_all_resolved":"true"})", "critical", 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        std::string m = new_matter("Scenario " + std::to_string(n), "KB-S" + std::to_string(n));
        int k = 0;
        for (const auto& d : c.defects) {
            const std::string place = "key_" + std::to_string(k++);
            save_defect(defect(m, d.key.empty() ? place : d.key, d.status, d.risk));
        }
        json s = ok("tdr_save_scenario", {{"scenario", {{"id", ""}, {"matter_id", m}, {"label", "What if"},
                                                        {"input_json", c.input}, {"result_json", "{}"},
                                                        {"created_at", "2026-01-01T00:00:00Z"},
                                                        {"updated_at", "2026-01-01T00:00:00Z"}}}});
        json r = ok("tdr_run_scenario", {{"scenarioId", s["id"]}});
        EXPECT_EQ(r["estimated_completion_risk"], c.risk) << n;
        EXPECT_EQ(r["open_defect_count"], c.open) << n;
        EXPECT_EQ(r["defect_count"], static_cast<int>(c.defects.size())) << n;
        EXPECT_EQ(r["input_summary"], c.input);
        // One action per defect still open, and the summary counts them in
        // the same plural words whatever the count.
        EXPECT_EQ(r["recommended_actions"].size(), static_cast<std::size_t>(c.open)) << n;
        EXPECT_EQ(r["critical_defect_count"].get<int>() > 0, c.risk == "critical") << n;
        EXPECT_EQ(r["risk_summary"], std::to_string(c.open) + " open defects, " +
                                         std::to_string(r["critical_defect_count"].get<int>()) +
                                         " critical after scenario adjustments")
            << n;
    }
    std::string m = new_matter("Two open", "KB-T");
    save_defect(defect(m, "a", "open", "high"));
    save_defect(defect(m, "b", "open", "critical"));
    json s = ok("tdr_save_scenario", {{"scenario", {{"id", ""}, {"matter_id", m}, {"label", "Now"}, {"input_json", "{}"},
                                                    {"result_json", "{}"}, {"created_at", "2026-01-01T00:00:00Z"},
                                                    {"updated_at", "2026-01-01T00:00:00Z"}}}});
    json r = ok("tdr_run_scenario", {{"scenarioId", s["id"]}});
    EXPECT_EQ(r["risk_summary"], "2 open defects, 1 critical after scenario adjustments");
    EXPECT_EQ(r["recommended_actions"], json::array({"Address Defect a [high]: requires resolution",
                                                     "Address Defect b [critical]: requires resolution"}));
    EXPECT_EQ(json::parse(text("SELECT result_json FROM tdr_scenarios WHERE id = '" + s["id"].get<std::string>() + "'")), r);
    const std::string sid = s["id"].get<std::string>();
    ok("tdr_delete_scenario", {{"id", s["id"]}});
    // A deleted scenario, and the id of another record, name no scenario to
    // run, and the refusal stores nothing.
    const json a_defect = ok("tdr_list_defects", {{"matterId", m}})[0];
    for (const json& id : {s["id"], a_defect["id"]}) {
        EXPECT_EQ(fail("tdr_run_scenario", {{"scenarioId", id}}), "Not found: Scenario not found") << id;
        EXPECT_EQ(json::parse(text("SELECT result_json FROM tdr_scenarios WHERE id = ?1", sid).value_or("")), r) << id;
    }
    // Deleting it again stamps it again.
    exec("UPDATE tdr_scenarios SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = ?1", sid);
    EXPECT_TRUE(ok("tdr_delete_scenario", {{"id", s["id"]}}).is_null());
    EXPECT_GT(text("SELECT deleted_at FROM tdr_scenarios WHERE id = ?1", sid).value_or(""), "2026-01-01T00:00:00Z");
    // A deleted scenario's id is refused before anything is written.
    json again = s;
    again["label"] = "Renamed";
    EXPECT_EQ(fail("tdr_save_scenario", {{"scenario", again}}),
              "Not found: Scenario " + s["id"].get<std::string>() + " has been deleted");
    EXPECT_EQ(text("SELECT label FROM tdr_scenarios WHERE id = '" + s["id"].get<std::string>() + "'"), "Now");
}

TEST_F(TdrLinks, AScenarioReadsByItsOwnRulesAndEachRunReplacesItsStoredResult) {
    const std::string at = "2026-01-01T00:00:00Z";
    const json whole = {{"id", ""},          {"matter_id", matter_id_}, {"label", "Waive the lot"},
                        {"input_json", "{"}, {"result_json", "{}"},     {"created_at", at},
                        {"updated_at", at}};
    const auto without = [&](std::initializer_list<const char*> keys) {
        json s = whole;
        for (const char* k : keys) s.erase(k);
        return s;
    };
    json as_object = whole;
    as_object["input_json"] = json::object();
    const std::vector<std::pair<json, std::string>> refused = {
        {as_object, "invalid type: map, expected a string"},
        {json::array({"", matter_id_, "L", "{}", "{}", at}), "invalid length 6, expected struct TdrScenario with 7 elements"},
        {json::array({"", matter_id_, "L", "{}", "{}", at, at, at}), "invalid length 8, expected fewer elements in array"},
        {5, "invalid type: integer `5`, expected struct TdrScenario"},
        {without({"label", "created_at"}), "missing field `label`"},
        {without({"result_json"}), "missing field `result_json`"},
    };
    for (const auto& [scenario, words] : refused) {
        EXPECT_EQ(fail("tdr_save_scenario", {{"scenario", scenario}}),
                  "invalid args `scenario` for command `tdr_save_scenario`: " + words)
            << scenario.dump();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tdr_scenarios"), 0);

    // The input need not be JSON to be saved, and runs as an empty input.
    save_defect(defect(matter_id_, "defect_flood_risk", "open", "critical"));
    json s = ok("tdr_save_scenario", {{"scenario", whole}});
    EXPECT_EQ(s["input_json"], "{");
    const auto stored = [&] {
        return text("SELECT result_json || '|' || updated_at FROM tdr_scenarios WHERE id = ?1",
                    s["id"].get<std::string>())
            .value_or("");
    };
    exec("UPDATE tdr_scenarios SET updated_at = ?1 WHERE id = ?2", at, s["id"].get<std::string>());
    const json first = ok("tdr_run_scenario", {{"scenarioId", s["id"]}});
    EXPECT_EQ(first["open_defect_count"], 1);
    EXPECT_EQ(first["input_summary"], "{");
    // Stored compact, its keys in the answer's order.
    const std::string result_text =
        R"({"scenario_id":")" + s["id"].get<std::string>() +
        R"(","label":"Waive the lot","input_summary":"{","recommended_actions":["Address Defect defect_flood_risk )"
        R"([critical]: requires resolution"],"risk_summary":"1 open defects, 1 critical after scenario adjustments",)"
        R"("estimated_completion_risk":"critical","defect_count":1,"open_defect_count":1,"critical_defect_count":1})";
    for (int run = 0; run < 2; ++run) {
        exec("UPDATE tdr_scenarios SET result_json = '{}', updated_at = ?1 WHERE id = ?2", at,
             s["id"].get<std::string>());
        EXPECT_EQ(ok("tdr_run_scenario", {{"scenarioId", s["id"]}}), first) << run;
        const std::string now = stored();
        EXPECT_EQ(now.substr(0, now.find('|')), result_text) << run;
        EXPECT_GT(now.substr(now.find('|') + 1), at) << run;
    }
}

TEST_F(TdrLinks, SampleDataRaisesTwoDefectsOnceAndReachesTheRequisitions) {
    json d = ok("tdr_load_sample_data", {{"matterId", matter_id_}});
    EXPECT_EQ(d["meta"]["mode"], "full");
    EXPECT_EQ(d["meta"]["investigation_status"], "in_progress");
    ASSERT_EQ(d["defects"].size(), 2u);
    EXPECT_EQ(d["defects"][0]["notes"],
              "DEMO-01 sample: unauthorised extension at rear — planning search amber (12 Oak Avenue, Ranelagh, Dublin 6)");
    EXPECT_EQ(d["wip"]["items_clear"], 5);
    EXPECT_EQ(d["wip"]["items_with_issues"], 1);
    EXPECT_TRUE(rot_item("planning_permission")["raised"].get<bool>());
    EXPECT_EQ(ok("tdr_load_sample_data", {{"matterId", matter_id_}})["defects"].size(), 2u);
}

// The sample follows the matter: a farm by its title (any case) or by
// "DEMO-10" in its reference gets the farm defects, any other matter the
// planning and folio ones; the notes name the matter's own property, else the
// sample address. The first five checklist items are cleared, the sixth shows
// an issue and the rest are still to do.
TEST_F(TdrLinks, TheSampleFollowsTheMatterItsFarmAndItsAddress) {
    struct Case {
        const char* title;
        const char* reference;
        const char* profile;
        std::vector<std::pair<std::string, json>> defects;  // key, notes
    };
    const std::string farm_notes = "Sample farm defect — nitrates / environmental search flag (";
    const std::vector<Case> cases = {
        {"Farm at Ballyduff", "KB-0002", R"({"property_address":"Ballyduff, Co. Kerry","folios":[]})",
         {{"defect_environmental", farm_notes + "Ballyduff, Co. Kerry)"}, {"defect_right_of_way", nullptr}}},
        {"Sale of lands", "DEMO-10/2026", "{}",
         {{"defect_environmental", farm_notes + "12 Oak Avenue, Ranelagh, Dublin 6)"}, {"defect_right_of_way", nullptr}}},
        // The reference's marker is matched as written, capitals and all.
        {"Sale of lands at Kilcock", "demo-10/2026", "{}",
         {{"defect_planning_breach",
           "DEMO-01 sample: unauthorised extension at rear — planning search amber (12 Oak Avenue, Ranelagh, Dublin 6)"},
          {"defect_folio_mismatch", "DEMO-01 sample: folio plan boundary variance noted on mapping search"}}},
        {"Purchase of 9 Mill Road", "DEMO-1", R"({"property_address":"9 Mill Road, Sligo","folios":[]})",
         {{"defect_planning_breach",
           "DEMO-01 sample: unauthorised extension at rear — planning search amber (9 Mill Road, Sligo)"},
          {"defect_folio_mismatch", "DEMO-01 sample: folio plan boundary variance noted on mapping search"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string id = new_matter(c.title, c.reference);
        exec("UPDATE matters SET case_profile_json = ?1 WHERE id = ?2", c.profile, id);
        const json d = ok("tdr_load_sample_data", {{"matterId", id}});
        ASSERT_EQ(d["defects"].size(), c.defects.size());
        for (std::size_t i = 0; i < c.defects.size(); ++i) {
            EXPECT_EQ(d["defects"][i]["defect_key"], c.defects[i].first) << i;
            EXPECT_EQ(d["defects"][i].value("notes", json()), c.defects[i].second) << i;
            EXPECT_EQ(d["defects"][i]["source"], "manual") << i;
        }
        const json& items = d["investigation_items"];
        ASSERT_GT(items.size(), 6u);
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]["status"], std::string(i < 5 ? "clear" : i == 5 ? "issue_found" : "pending")) << i;
    }
}

// A matter that already has a defect is answered as it stands: no sample
// defect, and its investigation status and checklist stay as the user left
// them.
TEST_F(TdrLinks, TheSampleLeavesAMatterWithADefectAsItStands) {
    save_defect(defect(matter_id_, "defect_flood_risk"));
    const json before = detail();
    ASSERT_EQ(before["meta"]["investigation_status"], "not_started");
    const json d = ok("tdr_load_sample_data", {{"matterId", matter_id_}});
    EXPECT_EQ(d["meta"], before["meta"]);
    EXPECT_EQ(d["defects"], before["defects"]);
    EXPECT_EQ(d["investigation_items"], before["investigation_items"]);
}

}  // namespace
}  // namespace tbtest
