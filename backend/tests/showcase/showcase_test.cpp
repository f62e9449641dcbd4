// The demonstration pack through the dispatcher: a load on an empty
// installation creates the eleven demonstration matters, a second load brings
// them back to their definitions instead of adding more, the status counts
// what is there, and a reset archives them.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "docgen/docgen_test_util.hpp"
#include "json/json.hpp"
#include "repositories/sqlite/settings.hpp"
#include "showcase/showcase_fixture.hpp"
#include "support/docx_files.hpp"
#include "services/sample_data.hpp"
#include "services/showcase/showcase.hpp"
#include "support/held_point.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class Showcase : public ShowcaseFixture {
protected:

    std::set<std::string> live_demo_references() {
        std::set<std::string> refs;
        for (const auto& m : ok("list_matters", {{"query", {{"include_all_profiles", true}}}}))
            if (m["reference"].is_string() && m["reference"].get<std::string>().rfind("DEMO-", 0) == 0)
                refs.insert(m["reference"].get<std::string>());
        return refs;
    }
    json matter_by_reference(const json& report, const std::string& reference) {
        for (const auto& line : report["matters"])
            if (line["reference"] == reference) return ok("get_matter", {{"id", line["matter_id"]}});
        ADD_FAILURE() << reference << " is not in the report";
        return json::object();
    }
};

std::set<std::string> all_eleven() {
    std::set<std::string> refs;
    for (int i = 1; i <= 11; ++i) refs.insert((i < 10 ? "DEMO-0" : "DEMO-") + std::to_string(i));
    return refs;
}

TEST_F(Showcase, StatusOfAnInstallationWithoutThePack) {
    EXPECT_EQ(ok("showcase_get_status"), json::parse(R"({"demo_matter_count":0,"firm_documents_archived":0,
        "demo_primary_matter_id":null,"matters":[],"real_firm":null})"));
    EXPECT_EQ(ok("showcase_reset"), 0);
}

TEST_F(Showcase, FirstLoadCreatesTheDemonstrationMatters) {
    sign_in_master();
    json r = ok("showcase_load_pack");
    EXPECT_EQ(r["matters_created"], 11);
    EXPECT_EQ(r["matters_updated"], 0);
    EXPECT_EQ(r["errors"], json::array()) << r["errors"].dump();
    ASSERT_EQ(r["matters"].size(), 11u);
    EXPECT_EQ(r["matters"][0]["reference"], "DEMO-01");
    EXPECT_EQ(r["matters"][10]["reference"], "DEMO-11");
    EXPECT_EQ(live_demo_references(), all_eleven());

    // The primary matter as its definition gives it, owned by the built-in
    // solicitor. (The contract's sample data then names the matter after its
    // property, as the contract tool does.)
    EXPECT_EQ(r["matters"][0]["title"], "Molloy — 14 Ashgrove Terrace (Purchase)");
    json m = matter_by_reference(r, "DEMO-01");
    EXPECT_EQ(m["profile_id"], "profile-velmor");
    EXPECT_EQ(m["matter_type"], "residential_purchase");
    EXPECT_EQ(m["stage"], "requisitions");
    EXPECT_EQ(m["attached_tool_ids"], r["matters"][0]["tools_attached"]);
    EXPECT_EQ(m["case_profile"]["purchase_price"], 485000.0);
    EXPECT_EQ(m["case_profile"]["folios"], json::array({"DN12345F"}));
    EXPECT_EQ(m["case_profile"]["lender"], "AIB");
    EXPECT_EQ(m["key_dates"]["requisitions_due"], "2026-03-15");
    EXPECT_EQ(m["key_dates"]["completion"], "2026-07-01");
    // Only the four dates of its definition; the contract's date is not one of them.
    EXPECT_EQ(m["key_dates"]["instruction_date"], "2026-01-15");
    EXPECT_NULL_MEMBER(m["key_dates"], "contract_signed");

    // Each matter is linked to a client of its name; DEMO-06's carries the address.
    json client = ok("search_clients", {{"query", "Gallagher"}});
    ASSERT_EQ(client.size(), 1u);
    EXPECT_EQ(matter_by_reference(r, "DEMO-06")["client_id"], client[0]["id"]);
    EXPECT_EQ(client[0]["address"], "The Old Rectory, Kilkenny Road, Thomastown, Co. Kilkenny");

    // The tools with sample data loaded theirs; the count is the sum of the lines.
    std::size_t samples = 0;
    for (const auto& line : r["matters"]) samples += line["samples_loaded"].size();
    EXPECT_EQ(r["samples_loaded"], samples);
    EXPECT_NE(r["matters"][0]["samples_loaded"], json::array());
    EXPECT_GT(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = '" +
                    r["matters"][0]["matter_id"].get<std::string>() + "'"),
              0);

    // The house-style letter shell is on disk and registered in the branding.
    const std::string shell = ok("get_branding")["house_style_docx_path"];
    EXPECT_EQ(std::filesystem::path(shell).filename(), "kesterby_house_style_shell.docx");
    EXPECT_TRUE(std::filesystem::exists(shell));

    json s = ok("showcase_get_status");
    EXPECT_EQ(s["demo_matter_count"], 11);
    EXPECT_EQ(s["demo_primary_matter_id"], r["matters"][0]["matter_id"]);
    EXPECT_EQ(s["matters"][0]["samples_loaded"], json::array());
}

// The eleven definitions as the pack gives them, in load order: each one's
// type, stage, primary tool, tools in order, the fixed part of its title,
// its dates and the case profile's set fields, every other field empty.
TEST_F(Showcase, EachDefinitionHoldsItsFixedValuesAndNothingElse) {
    struct Case {
        const char* reference;
        const char* type;
        const char* stage;
        const char* primary;
        std::vector<std::string> tools;
        std::string title_part;  // the fixed part: the title starts or ends with it
        json dates;              // instruction, contract signed, requisitions due, completion
        json profile;            // the fields set
    };
    const json none = nullptr;
    const std::vector<Case> cases = {
        {"DEMO-01", "residential_purchase", "requisitions", "contract-for-sale",
         {"matter-intake", "contract-for-sale", "requisitions-on-title", "searches-due-diligence", "stamp-duty",
          "closing-statement", "pra-builder", "title-defects-resolver", "deadline-diary", "letters-notices",
          "time-billing"},
         " (Purchase)", {"2026-01-15", none, "2026-03-15", "2026-07-01"},
         {{"case_summary", "Standard residential purchase with mortgage. Showcase conveyancing workflow."},
          {"folios", {"DN12345F"}}, {"purchase_price", 485000.0}, {"lender", "AIB"},
          {"transaction_role", "purchaser"}}},
        {"DEMO-02", "residential_sale", "contract", "contract-for-sale",
         {"contract-for-sale", "closing-statement", "letters-notices", "client-account", "deadline-diary"}, " (Sale)",
         {"2026-02-01", none, none, "2026-06-15"}, {{"purchase_price", 395000.0}, {"transaction_role", "vendor"}}},
        {"DEMO-03", "purchase_and_sale", "contract", "contract-for-sale",
         {"contract-for-sale", "stamp-duty", "closing-statement", "deadline-diary", "time-billing"},
         " \u2014 Chain purchase & sale", {"2026-01-20", "2026-03-01", none, "2026-08-30"},
         {{"case_summary", "Simultaneous sale and purchase \u2014 chain transaction."}, {"purchase_price", 520000.0}}},
        {"DEMO-04", "remortgage_transfer", "instruction", "pra-builder",
         {"pra-builder", "stamp-duty", "closing-statement", "deadline-diary"}, " \u2014 Remortgage",
         {"2026-02-10", none, none, "2026-05-20"}, {{"lender", "Bank of Ireland"}}},
        {"DEMO-05", "probate_estate_sale", "instruction", "inheritance-tax",
         {"matter-intake", "inheritance-tax", "will-drafter", "contract-for-sale", "undertakings-register",
          "deadline-diary"},
         "Estate of ", {"2025-11-01", none, none, "2026-09-15"},
         {{"case_subject", "Probate administration and estate sale"}, {"purchase_price", 310000.0}}},
        {"DEMO-06", "will_estate_planning", "instruction", "will-drafter",
         {"will-drafter", "inheritance-tax", "matter-intake", "letters-notices"}, " \u2014 Will & estate planning",
         {"2026-01-05", none, none, "2026-04-30"},
         {{"case_summary", "Will drafting and CAT planning for high-net-worth client."}}},
        {"DEMO-07", "family_law", "instruction", "family-law-separation",
         {"family-law-separation", "matter-intake", "deadline-diary", "letters-notices"}, " \u2014 Judicial separation",
         {"2026-02-15", none, none, "2026-07-31"},
         {{"case_subject", "Deed of separation \u2014 custody, maintenance and property adjustment"}}},
        {"DEMO-08", "litigation_general", "instruction", "court-bundle",
         {"matter-intake", "court-bundle", "statutory-declarations", "letters-notices", "deadline-diary"}, " v HSE",
         {"2026-01-28", none, none, "2026-06-01"},
         {{"case_subject", "Judicial review \u2014 healthcare decision"}, {"opposing_party", "Health Service Executive"}}},
        {"DEMO-09", "commercial_property", "contract", "leasehold-mud",
         {"leasehold-mud", "letters-notices", "closing-statement", "deadline-diary"}, "Apex Ltd \u2014 Unit 4 MUD",
         {"2026-02-20", "2026-03-10", none, "2026-10-15"}, {{"purchase_price", 275000.0}}},
        {"DEMO-10", "residential_sale", "requisitions", "agricultural-farm",
         {"agricultural-farm", "contract-for-sale", "stamp-duty", "searches-due-diligence", "deadline-diary"},
         " \u2014 Farm sale", {"2026-03-01", none, "2026-04-01", "2026-11-30"},
         {{"case_summary", "Agricultural land and farm sale with entitlements."}, {"purchase_price", 1250000.0},
          {"transaction_role", "vendor"}}},
        {"DEMO-11", "other", "instruction", "time-billing", {"time-billing", "client-account", "deadline-diary"},
         "Firm admin \u2014 Time & billing showcase", {"2026-01-01", none, none, "2026-12-31"},
         {{"case_subject", "Internal matter for demonstrating time recording and WIP."}, {"fee_estimate_eur", 12500.0}}},
    };
    // Fields the implementer names (people and addresses): set, whatever they read.
    const std::map<std::string, std::set<std::string>> named = {
        {"DEMO-01", {"case_subject", "property_address", "vendor_name", "purchaser_name"}},
        {"DEMO-02", {"property_address", "vendor_name"}},
        {"DEMO-03", {"property_address"}},
        {"DEMO-04", {"property_address"}},
        {"DEMO-05", {"property_address"}},
        {"DEMO-06", {"client_address"}},
        {"DEMO-07", {"opposing_party"}},
        {"DEMO-09", {"property_address"}},
        {"DEMO-10", {"property_address", "vendor_name"}},
    };
    auto specs = tb::showcase::demo_matter_specs();
    ASSERT_TRUE(specs.ok()) << specs.error().message();
    ASSERT_EQ(specs.value().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const json d = json::parse(tb::json::to_text(specs.value()[i]));
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(d["reference"], c.reference);
        EXPECT_EQ(d["matter_type"], c.type);
        EXPECT_EQ(d["stage"], c.stage);
        EXPECT_EQ(d["primary_tool_id"], c.primary);
        EXPECT_EQ(d["attached_tool_ids"], json(c.tools));
        const std::string title = d["title"];
        EXPECT_TRUE(title.starts_with(c.title_part) || title.ends_with(c.title_part)) << title;
        const json& k = d["key_dates"];
        EXPECT_EQ(json::array({k["instruction_date"], k["contract_signed"], k["requisitions_due"], k["completion"]}),
                  c.dates);
        for (const char* other : {"receipt_of_title", "requisitions_replied", "registration_lodged", "stamp_duty_due"})
            EXPECT_NULL_MEMBER(k, other) << other;
        const auto names = named.count(c.reference) ? named.at(c.reference) : std::set<std::string>{};
        for (const auto& [key, value] : d["case_profile"].items()) {
            if (c.profile.contains(key)) EXPECT_EQ(value, c.profile[key]) << key;
            else if (names.count(key)) EXPECT_TRUE(value.is_string() && !value.get<std::string>().empty()) << key;
            else if (key == "folios") EXPECT_EQ(value, json::array()) << key;
            else if (key == "vulnerable_client") EXPECT_EQ(value, false) << key;
            else EXPECT_TRUE(value.is_null()) << key << " " << value.dump();
        }
    }
    // The client of each couple is written "<first name> & <first name> <surname>", the
    // purchaser of DEMO-01 and the vendor of a sale being the client.
    const auto& all = specs.value();
    EXPECT_TRUE(all[0].case_profile.case_subject.value_or("").starts_with("Residential purchase \u2014 "));
    EXPECT_EQ(all[0].case_profile.purchaser_name, all[0].client_name);
    EXPECT_EQ(all[1].case_profile.vendor_name, all[1].client_name);
    EXPECT_EQ(all[9].case_profile.vendor_name, all[9].client_name);
    EXPECT_EQ(all[4].client_name, all[4].title);
    EXPECT_EQ(all[8].client_name, "Apex Trading Ltd");
    EXPECT_EQ(all[10].client_name, "Kesterby & Partners (Internal)");
    const std::regex couple(R"(\S+ & \S+ \S+)");
    for (std::size_t i : {0u, 2u}) EXPECT_TRUE(std::regex_match(all[i].client_name, couple)) << all[i].client_name;
}

// Every tool a definition lists loads its own sample data, letters included
// (its matter record made sure of): the count is the sum of the eleven lists,
// 56.
TEST_F(Showcase, EveryToolOfADefinitionLoadsItsSample) {
    sign_in_master();
    json r = ok("showcase_load_pack");
    auto specs = tb::showcase::demo_matter_specs();
    ASSERT_TRUE(specs.ok());
    ASSERT_EQ(r["matters"].size(), specs.value().size());
    std::size_t listed = 0, expected = 0;
    std::set<std::string> without_loader;
    for (std::size_t i = 0; i < specs.value().size(); ++i) {
        const auto& spec = specs.value()[i];
        listed += spec.attached_tool_ids.size();
        json want = json::array();
        for (const auto& tool : spec.attached_tool_ids) {
            if (tb::sample_data::has_sample_data_loader(tool)) want.push_back(tool);
            else without_loader.insert(tool);
        }
        expected += want.size();
        EXPECT_EQ(r["matters"][i]["samples_loaded"], want) << spec.reference;
    }
    EXPECT_EQ(listed, 56u);
    EXPECT_EQ(r["samples_loaded"], expected);
    EXPECT_EQ(r["samples_loaded"], 56);
    EXPECT_TRUE(without_loader.empty()) << "every tool of the pack keeps sample data: " << json(without_loader).dump();
    for (const auto& line : r["matters"]) {
        if (line["reference"] != "DEMO-09") continue;
        EXPECT_EQ(count("SELECT COUNT(*) FROM lng_matter_meta WHERE matter_id = '" +
                        line["matter_id"].get<std::string>() + "'"),
                  1);
    }
}

// The court bundle's sample is made on a reader, its index settled with the
// writer free: a save sent while it is held open is answered. A matter
// changed meanwhile is given no sample, and the report says why; the next
// load brings it.
TEST_F(Showcase, ASampleMadeAheadLetsASaveThroughAndIsNotStoredOverAChange) {
    sign_in_master();
    const std::string other =
        create({{"title", "Saves land here"}, {"profile_id", "profile-master"}, {"matter_type", "other"}})["id"];
    for (const bool changed_meanwhile : {true, false}) {
        SCOPED_TRACE(changed_meanwhile ? "changed meanwhile" : "unchanged");
        HeldPoint held(tb::showcase::kSampleMadeHold);
        auto pending = std::async(std::launch::async,
                                  [&] { return call("showcase_load_pack", {{"confirmRealFirm", true}}); });
        ASSERT_TRUE(held.wait_reached());
        EXPECT_TRUE(held.reached_on_long_slice());
        const tb::Answer saved =
            call("update_matter", {{"input", {{"id", other}, {"internal_notes", "Rang the other side"}}}});
        if (changed_meanwhile) exec("UPDATE matters SET sync_version = sync_version + 1 WHERE reference = 'DEMO-08'");
        held.release();
        const tb::Answer loaded = pending.get();
        EXPECT_EQ(held.log(), "reached\nreleased\n");
        EXPECT_TRUE(saved.ok) << saved.error_text();
        ASSERT_TRUE(loaded.ok) << loaded.error_text();
        const json report = json::parse(loaded.json);
        json demo8;
        for (const auto& line : report["matters"])
            if (line["reference"] == "DEMO-08") demo8 = line;
        const std::string bundles =
            "SELECT COUNT(*) FROM cb_matter_data WHERE matter_id = '" + demo8["matter_id"].get<std::string>() + "'";
        std::set<std::string> loaded_tools;
        for (const auto& t : demo8["samples_loaded"]) loaded_tools.insert(t.get<std::string>());
        if (changed_meanwhile) {
            EXPECT_EQ(demo8["sample_errors"],
                      json::array({"court-bundle: The matter or its court bundle changed while the sample was being "
                                   "made; nothing was stored. Load the sample again."}));
            EXPECT_EQ(loaded_tools.count("court-bundle"), 0u);
            EXPECT_EQ(count(bundles), 0);
        } else {
            EXPECT_EQ(demo8["sample_errors"], json::array());
            EXPECT_EQ(loaded_tools.count("court-bundle"), 1u);
            EXPECT_EQ(count(bundles), 1);
        }
    }
}

TEST_F(Showcase, LoadingAgainUpdatesInsteadOfDuplicating) {
    sign_in_master();
    json first = ok("showcase_load_pack");
    json demo2 = matter_by_reference(first, "DEMO-02");
    const std::string id2 = demo2["id"];
    const std::string client2 = demo2["client_id"];

    // The user renames DEMO-02, detaches one of its tools and attaches another.
    ok("update_matter", {{"input", {{"id", id2}, {"title", "Renamed by the user"}, {"stage", "closed"}}}});
    ok("detach_matter_tool", {{"input", {{"matter_id", id2}, {"tool_id", "closing-statement"}}}});
    ok("attach_matter_tool", {{"input", {{"matter_id", id2}, {"tool_id", "stamp-duty"}}}});
    const auto clients_before = count("SELECT COUNT(*) FROM clients WHERE deleted_at IS NULL");
    const std::string attach_logged =
        "SELECT COUNT(*) FROM matter_activity WHERE activity_type = 'tool_attached' AND matter_id = '" + id2 + "'";
    const auto attach_logged_before = count(attach_logged);

    json again = ok("showcase_load_pack");
    // Each of the definition's five tools is attached and logged, an active one too.
    EXPECT_EQ(count(attach_logged) - attach_logged_before, 5);
    EXPECT_EQ(again["matters_created"], 0);
    EXPECT_EQ(again["matters_updated"], 11);
    EXPECT_EQ(live_demo_references(), all_eleven());
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE reference LIKE 'DEMO-%'"), 11);
    EXPECT_EQ(count("SELECT COUNT(*) FROM clients WHERE deleted_at IS NULL"), clients_before);

    EXPECT_EQ(again["matters"][1]["title"], "Kearney — 7 Harbour View (Sale)");
    json m = ok("get_matter", {{"id", id2}});
    EXPECT_EQ(m["stage"], "contract");
    EXPECT_EQ(m["client_id"], client2);
    std::set<std::string> tools(m["attached_tool_ids"].begin(), m["attached_tool_ids"].end());
    EXPECT_TRUE(tools.count("closing-statement")) << "a detached tool is attached again";
    EXPECT_TRUE(tools.count("stamp-duty")) << "a tool the user attached stays";
}

// A tool the settings leave switched off does not join a new demonstration
// matter, though its sample data still loads; the next load attaches it, as
// attaching asks no setting, and loads its sample again.
TEST_F(Showcase, AToolSwitchedOffJoinsItsMatterAtTheNextLoad) {
    sign_in_master();
    struct Case {
        const char* reference;
        std::vector<std::string> off;
    };
    const std::vector<Case> cases = {{"DEMO-06", {"will-drafter", "inheritance-tax"}},
                                     {"DEMO-11", {"time-billing", "client-account"}}};
    auto line_of = [](const json& report, const std::string& reference) {
        for (const auto& line : report["matters"])
            if (line["reference"] == reference) return line;
        ADD_FAILURE() << reference << " is not in the report";
        return json::object();
    };
    auto holds = [](const json& list, const std::string& tool) {
        return std::find(list.begin(), list.end(), json(tool)) != list.end();
    };
    json first = ok("showcase_load_pack");
    json second = ok("showcase_load_pack");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        const json before = line_of(first, c.reference);
        const json after = line_of(second, c.reference);
        for (const auto& tool : c.off) {
            SCOPED_TRACE(tool);
            EXPECT_FALSE(holds(before["tools_attached"], tool));
            EXPECT_TRUE(holds(before["samples_loaded"], tool));
            EXPECT_TRUE(holds(after["tools_attached"], tool));
            EXPECT_TRUE(holds(after["samples_loaded"], tool));
            EXPECT_TRUE(holds(ok("get_matter", {{"id", after["matter_id"]}})["attached_tool_ids"], tool));
        }
    }
}

// A client of the definition's name in other letter case is linked rather
// than made again; a reload leaves the client a user linked and the
// primary tool as it finds them.
TEST_F(Showcase, AReloadKeepsTheUsersClientAndPrimaryTool) {
    sign_in_master();
    const std::string apex = ok("create_client", {{"input", {{"display_name", "APEX trading ltd"}}}})["id"];
    json first = ok("showcase_load_pack");
    EXPECT_EQ(matter_by_reference(first, "DEMO-09")["client_id"], apex);
    EXPECT_EQ(count("SELECT COUNT(*) FROM clients WHERE LOWER(display_name) = 'apex trading ltd'"), 1);

    const std::string id4 = matter_by_reference(first, "DEMO-04")["id"];
    const std::string other = ok("create_client", {{"input", {{"display_name", "Nuala Byrne"}}}})["id"];
    ok("update_matter", {{"input", {{"id", id4}, {"client_id", other}}}});
    exec("UPDATE matters SET primary_tool_id = 'stamp-duty' WHERE id = ?1", id4);
    ok("showcase_load_pack");
    json m = ok("get_matter", {{"id", id4}});
    EXPECT_EQ(m["client_id"], other);
    EXPECT_EQ(m["client_name"], "Nuala Byrne");
    EXPECT_EQ(m["primary_tool_id"], "stamp-duty");
    EXPECT_EQ(m["title"], "Foley \u2014 Remortgage");
}

// A reload puts the definition's matter type, case profile and key dates back
// whole (a field or date the user added is cleared, not merged), while the
// status and internal notes the user set are the user's and stay.
TEST_F(Showcase, AReloadSetsTheDefinitionBackWholeAndKeepsTheUsersStatusAndNotes) {
    sign_in_master();
    json first = ok("showcase_load_pack");
    json m = matter_by_reference(first, "DEMO-02");
    const std::string id = m["id"];
    json profile = m["case_profile"];
    profile["purchase_price"] = 1.0;
    profile["lender"] = "Added by the user";
    json dates = m["key_dates"];
    dates["receipt_of_title"] = "2026-05-05";
    dates["completion"] = "2026-12-12";
    ok("update_matter", {{"input",
                          {{"id", id},
                           {"case_profile", profile},
                           {"key_dates", dates},
                           {"matter_type", "other"},
                           {"status", "completed"},
                           {"internal_notes", "Rang the vendor"}}}});

    ok("showcase_load_pack");
    auto specs = tb::showcase::demo_matter_specs();
    ASSERT_TRUE(specs.ok());
    const auto& spec = specs.value()[1];
    ASSERT_EQ(spec.reference, "DEMO-02");
    json after = ok("get_matter", {{"id", id}});
    EXPECT_EQ(after["case_profile"], json::parse(tb::json::to_text(spec.case_profile)));
    EXPECT_EQ(after["key_dates"], json::parse(tb::json::to_text(spec.key_dates)));
    EXPECT_EQ(after["matter_type"], "residential_sale");
    EXPECT_EQ(after["status"], "completed");
    EXPECT_EQ(after["internal_notes"], "Rang the vendor");
    EXPECT_EQ(after["reference"], "DEMO-02");
    EXPECT_EQ(after["profile_id"], "profile-velmor");
}

TEST_F(Showcase, StatusCountsLiveDemonstrationMattersOnly) {
    sign_in_master();
    json r = ok("showcase_load_pack");
    struct Case {
        const char* reference;
        bool counted;
    };
    // A user's own matters are no demonstration matters, whatever their reference.
    for (const char* reference : {"demo-01", "DEMO", "DEMO-99", "DEMO-05"}) {
        create({{"title", std::string("User matter ") + reference}, {"reference", reference},
                {"profile_id", "profile-master"}, {"matter_type", "residential_sale"}});
        EXPECT_EQ(ok("showcase_get_status")["demo_matter_count"], 11) << reference;
    }
    ok("update_matter", {{"input", {{"id", r["matters"][3]["matter_id"]}, {"internal_notes", "touched"}}}});
    EXPECT_EQ(ok("showcase_get_status")["matters"][0]["reference"], "DEMO-04") << "most recently updated first";

    // A firm-template document filed in a demonstration matter counts while it is current and live:
    // neither a superseded version nor a binned file counts.
    const std::string id1 = r["matters"][0]["matter_id"];
    const auto generated = ok("showcase_get_status")["firm_documents_archived"].get<std::int64_t>();
    for (const char* notes :
         {"firm_template:client_progress_update:docx", "firm_template:x:pdf", "firm_template:y:docx", "uploaded"})
        exec("INSERT INTO matter_files (id, matter_id, file_name, file_path, category, direction, version, "
             "version_group_id, is_current, notes, created_at, updated_at) VALUES (lower(hex(randomblob(8))), ?1, "
             "'a.docx', '/tmp/a.docx', 'general', 'outbound', 1, lower(hex(randomblob(8))), 1, ?2, "
             "'2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')",
             id1, std::string(notes));
    exec("UPDATE matter_files SET is_current = 0 WHERE notes = 'firm_template:x:pdf'");
    exec("UPDATE matter_files SET deleted_at = '2026-01-02T00:00:00Z' WHERE notes = 'firm_template:y:docx'");
    EXPECT_EQ(ok("showcase_get_status")["firm_documents_archived"], generated + 1);

    ok("delete_matter", {{"id", id1}});
    json s = ok("showcase_get_status");
    EXPECT_EQ(s["demo_matter_count"], 10) << "an archived demonstration matter is not counted";
    EXPECT_NULL_MEMBER(s, "demo_primary_matter_id");
}

// With the filing of generated documents switched off, the pack's documents
// are still made and counted in the load, but none lies among the matters'
// documents, so the status counts none.
TEST_F(Showcase, WithFilingSwitchedOffTheDocumentsAreMadeButNoneIsFiled) {
    sign_in_master();
    exec("UPDATE settings SET data_json = json_set(data_json, '$.case_hub.auto_archive_exports', json('false')) "
         "WHERE id = 'default'");
    json r = ok("showcase_load_pack");
    EXPECT_EQ(r["demo_documents_generated"], 21) << r["errors"];
    EXPECT_EQ(r["errors"], json::array());
    json s = ok("showcase_get_status");
    EXPECT_EQ(s["demo_matter_count"], 11);
    EXPECT_EQ(s["firm_documents_archived"], 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE notes LIKE 'firm_template:%'"), 0);
}

// A folder that holds a real firm (a firm named in the settings, or matters
// of its own) is loaded into only once the caller confirms it, the refusal
// naming what the load would add; refused, nothing is written. The set-up's
// stand-in name and the demonstration firm's own name are no real firm.
TEST_F(Showcase, AFolderThatHoldsARealFirmIsLoadedOnlyOnceConfirmed) {
    sign_in_master();
    auto name_firm = [&](const std::string& name) {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto settings = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(settings.ok());
        settings.value().firm.firm_name = name;
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings.value()).ok());
    };
    auto own_matter = [&](const std::string& title) {
        return create({{"title", title}, {"profile_id", "profile-master"}, {"matter_type", "residential_purchase"}})["id"]
            .get<std::string>();
    };
    const std::string adds = ". Loading the demonstration data adds eleven demonstration matters (DEMO-01 to DEMO-11) "
                             "and the demonstration firm's templates, whose letterhead (Kesterby & Partners "
                             "Solicitors) would then head this firm's letters. Confirm the load to add them to this "
                             "folder.";
    const std::string untouched = "SELECT (SELECT COUNT(*) FROM matters) || '|' || (SELECT COUNT(*) FROM "
                                  "firm_templates) || '|' || (SELECT COUNT(*) FROM clients) || '|' || (SELECT "
                                  "COALESCE(house_style_docx_path, '') FROM branding)";
    struct Case {
        std::string firm;
        const char* new_matter;  // one more of the firm's own, or none
        json real_firm;
        std::string holds;
    } cases[] = {
        {"Brennan & Co Solicitors", nullptr, {{"firm_name", "Brennan & Co Solicitors"}, {"matter_count", 0}},
         "Brennan & Co Solicitors"},
        {"  Brennan & Co Solicitors ", "Purchase of 4 Rowan Close",
         {{"firm_name", "Brennan & Co Solicitors"}, {"matter_count", 1}},
         "Brennan & Co Solicitors and 1 matter of its own"},
        {"Your firm name", nullptr, {{"firm_name", nullptr}, {"matter_count", 1}}, "a firm's 1 matter of its own"},
        {"", "Sale of 9 Quay Street", {{"firm_name", nullptr}, {"matter_count", 2}}, "a firm's 2 matters of its own"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.holds);
        name_firm(k.firm);
        if (k.new_matter) own_matter(k.new_matter);
        EXPECT_EQ(ok("showcase_get_status")["real_firm"], k.real_firm);
        const std::string before = text(untouched);
        for (const json& args : {json::object(), json{{"confirmRealFirm", false}}, json{{"confirmRealFirm", nullptr}}})
            EXPECT_EQ(fail("showcase_load_pack", args), "Validation error: This data folder holds " + k.holds + adds);
        EXPECT_EQ(text(untouched), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM demonstration_matters"), 0);
    }
    json loaded = ok("showcase_load_pack", {{"confirmRealFirm", true}});
    EXPECT_EQ(loaded["matters_created"], 11);
    // The pack's own matters are not the firm's.
    EXPECT_EQ(ok("showcase_get_status")["real_firm"], cases[3].real_firm);
    EXPECT_EQ(fail("showcase_load_pack", json::object()),
              "Validation error: This data folder holds a firm's 2 matters of its own" + adds);

    // A folder of the demonstration firm alone asks nothing.
    for (const auto& m : ok("list_matters", {{"query", {{"include_all_profiles", true}}}}))
        if (!m["reference"].is_string() || m["reference"].get<std::string>().rfind("DEMO-", 0) != 0)
            ok("delete_matter", {{"id", m["id"]}});
    name_firm("Kesterby & Partners Solicitors");
    EXPECT_NULL_MEMBER(ok("showcase_get_status"), "real_firm");
    EXPECT_EQ(ok("showcase_load_pack")["matters_updated"], 11);
}

TEST_F(Showcase, ResetArchivesTheDemonstrationMattersAndALaterLoadStartsAfresh) {
    sign_in_master();
    json r = ok("showcase_load_pack");
    const std::string id1 = r["matters"][0]["matter_id"];

    EXPECT_EQ(ok("showcase_reset"), 11);
    EXPECT_EQ(live_demo_references(), std::set<std::string>{});
    EXPECT_EQ(ok("showcase_get_status")["demo_matter_count"], 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity WHERE activity_type = 'case_archived'"), 11);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity WHERE activity_type = 'case_archived' AND matter_id = '" +
                    id1 + "'"),
              1);
    EXPECT_EQ(ok("showcase_reset"), 0);

    json again = ok("showcase_load_pack");
    EXPECT_EQ(again["matters_created"], 11);
    EXPECT_NE(again["matters"][0]["matter_id"], id1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE reference LIKE 'DEMO-%' AND deleted_at IS NOT NULL"), 11);
    EXPECT_EQ(live_demo_references(), all_eleven());
}

TEST_F(Showcase, AUsersDemoReferencedMatterIsNeverUpdatedOrArchived) {
    sign_in_master();
    json mine = create({{"title", "My own file"}, {"reference", "DEMO-99"}, {"profile_id", "profile-master"},
                        {"matter_type", "residential_sale"}});
    json also = create({{"title", "Mine too"}, {"reference", "DEMO-03"}, {"profile_id", "profile-master"},
                        {"matter_type", "probate_administration"}});
    const json before = ok("get_matter", {{"id", mine["id"]}});
    const json before_also = ok("get_matter", {{"id", also["id"]}});
    // The folder holds the firm's own two matters: each load is confirmed.
    const json confirmed = {{"confirmRealFirm", true}};
    json r = ok("showcase_load_pack", confirmed);
    EXPECT_EQ(r["matters_created"], 11);
    ok("showcase_load_pack", confirmed);
    EXPECT_EQ(ok("showcase_reset"), 11);
    EXPECT_EQ(ok("get_matter", {{"id", mine["id"]}}), before);
    EXPECT_EQ(ok("get_matter", {{"id", also["id"]}}), before_also) << "the pack's DEMO-03 is its own matter";
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE deleted_at IS NULL"), 2);
}

TEST_F(Showcase, MattersAnEarlierReleaseLoadedAreMarkedOnUpgrade) {
    sign_in_master();
    ok("showcase_load_pack");
    json mine = create({{"title", "My own file"}, {"reference", "DEMO-99"}, {"profile_id", "profile-master"},
                        {"matter_type", "residential_sale"}});
    // As an earlier release left the folder: no marks, the step not yet run.
    exec("DELETE FROM demonstration_matters; DELETE FROM schema_migrations WHERE version = '043_demonstration_matters'");
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    sign_in_master();
    EXPECT_EQ(ok("showcase_get_status")["demo_matter_count"], 11);
    EXPECT_EQ(ok("showcase_load_pack", {{"confirmRealFirm", true}})["matters_created"], 0)
        << "the eleven are found again, not doubled";
    EXPECT_EQ(ok("showcase_reset"), 11);
    EXPECT_NULL_MEMBER(ok("get_matter", {{"id", mine["id"]}}), "deleted_at");
}

// The demonstration firm's paperwork: its Word files in place of the
// template tools' templates (letters, the will drafter, declarations,
// leasehold, title defects, family law and the farm tool take a firm's file
// by key: 28 of the pack's 29 entries name a template they have) and the payment
// instruction letter, which the letters tool keeps no template of, all
// listed in the firm template library with their approval; the contract
// tool's sample kept as the firm's contract template (counted with them),
// the billing templates' bodies, and the documents generated for the
// matters (21 entries are of the tools that also generate by key).
TEST_F(Showcase, TheFirmsTemplatesAndDocumentsComeFromItsOwnWordFiles) {
    sign_in_master();
    exec("INSERT INTO firm_templates (id, template_key, display_name, filename, file_path, created_at, updated_at) "
         "VALUES ('user-tpl', 'uploaded_user', 'Our own letter', 'own.docx', '/tmp/own.docx', "
         "'2025-05-01T10:00:00+00:00', '2025-05-02T10:00:00+00:00')");
    json r = ok("showcase_load_pack");
    EXPECT_EQ(r["firm_templates_installed"], 30) << r["errors"];
    EXPECT_EQ(r["demo_documents_generated"], 21) << r["errors"];
    EXPECT_EQ(r["errors"], json::array());
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_templates WHERE migrated_from LIKE 'showcase:%' AND approved_at IS NOT "
                    "NULL AND deleted_at IS NULL"),
              29);
    EXPECT_EQ(text("SELECT source_type FROM aft_templates WHERE template_key = 'risk_advice_client'"), "uploaded_docx");
    // The firm's own template is approved as last changed, in effect from the day it was made.
    EXPECT_EQ(text("SELECT approved_at || '|' || effective_date FROM firm_templates WHERE id = 'user-tpl'"),
              "2025-05-02T10:00:00+00:00|2025-05-01");
    // The letters tool's template is the firm's Word file now.
    EXPECT_EQ(text("SELECT source_type FROM lng_templates WHERE template_key = 'retainer_followup'"), "uploaded_docx");
    EXPECT_EQ(text("SELECT display_name FROM firm_templates WHERE template_key = 'retainer_followup'"),
              "Retainer / engagement follow-up");
    // DEMO-11 holds the document generated from its retainer follow-up.
    const std::string demo11 = text("SELECT m.id FROM matters m JOIN demonstration_matters d ON d.matter_id = m.id "
                                    "WHERE d.reference = 'DEMO-11'");
    EXPECT_GE(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + demo11 +
                    "' AND notes = 'firm_template:retainer_followup' AND deleted_at IS NULL"),
              1);
    // DEMO-10, the farm, holds its investigation report from the firm's own file.
    EXPECT_EQ(count("SELECT COUNT(*) FROM aft_generated_documents g JOIN demonstration_matters d ON d.matter_id = "
                    "g.matter_id WHERE d.reference = 'DEMO-10' AND g.title = 'Farm transaction investigation report'"),
              1);
    // The separation tool's letter of advice is the firm's file, and DEMO-07 holds the letter made from it.
    EXPECT_EQ(text("SELECT source_type FROM fls_templates WHERE template_key = 'letter_of_advice'"), "uploaded_docx");
    const std::string demo07 = text("SELECT m.id FROM matters m JOIN demonstration_matters d ON d.matter_id = m.id "
                                    "WHERE d.reference = 'DEMO-07'");
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_generated_documents WHERE matter_id = '" + demo07 + "'"), 1);
    EXPECT_GE(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + demo07 +
                    "' AND notes = 'firm_template:letter_of_advice' AND deleted_at IS NULL"),
              1);
    const std::string approved = text("SELECT approved_at FROM firm_templates WHERE template_key = 'section_150_notice'");

    // The payment instruction letter is in the library alone, under the
    // letters tool's scope and in its folder, where payment requests find it.
    const std::string payment = text("SELECT id || '|' || tool_scope || '|' || source_type || '|' || file_path FROM "
                                     "firm_templates WHERE template_key = 'payment_instruction' AND deleted_at IS NULL");
    const std::string payment_id = payment.substr(0, payment.find('|'));
    const std::string payment_file = payment.substr(payment.rfind('|') + 1);
    EXPECT_EQ(payment.substr(payment.find('|')), "|letters-notices|uploaded_docx|" + payment_file);
    EXPECT_EQ(std::filesystem::path(payment_file).parent_path().filename(), "letters-notices");
    EXPECT_TRUE(std::filesystem::exists(payment_file));
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_templates WHERE template_key = 'payment_instruction'"), 0);
    EXPECT_NE(text("SELECT detected_placeholders_json FROM firm_templates WHERE id = '" + payment_id + "'")
                  .find("{{payment_amount}}"),
              std::string::npos);

    // The will drafter's templates are the firm's files, and DEMO-05's letter
    // of advice was generated from one, filed and listed in its archive.
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_templates WHERE template_key IN ('simple_will', 'letter_of_advice', "
                    "'executor_pack') AND source_type = 'uploaded_docx' AND deleted_at IS NULL"),
              3);
    const std::string demo5 = text("SELECT matter_id FROM demonstration_matters WHERE reference = 'DEMO-05'");
    const std::string advice = text("SELECT output_docx_path FROM wd_generated_documents WHERE matter_id = '" + demo5 + "'");
    EXPECT_TRUE(std::filesystem::exists(advice)) << advice;
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + demo5 +
                    "' AND source_tool = 'will-drafter' AND deleted_at IS NULL"),
              2);

    // The contract template is the contract tool's own sample, stored and registered.
    const std::string contract = ok("cfs_get_contract_template_path");
    EXPECT_EQ(std::filesystem::path(contract).filename(), "kesterby_contract_template.docx");
    EXPECT_EQ(std::filesystem::path(contract).parent_path().filename(), "templates");
    EXPECT_TRUE(std::filesystem::exists(contract));

    // The three billing templates carry the firm's heading as text, one version on.
    EXPECT_EQ(text("SELECT substr(body_template, 1, 44) || '|' || source_type || '|' || version_number FROM "
                   "trb_templates WHERE template_key = 'invoice_standard'"),
              "KESTERBY & PARTNERS \xE2\x80\x94 INVOICE\n\n{{firm_name}}|builtin_text|2");
    EXPECT_TRUE(text("SELECT body_template FROM trb_templates WHERE template_key = 'fee_note_detailed'")
                    .ends_with("\n\nTotal professional fees: {{net_fees}}"));
    // The firm's standard invoice words its VAT line as the built-in standard invoice does.
    EXPECT_NE(text("SELECT body_template FROM trb_templates WHERE template_key = 'invoice_standard'")
                  .find("\nVAT ({{vat_rate}}%): {{vat_amount}}\n"),
              std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_templates WHERE template_key IN ('invoice_standard', 'final_bill', "
                    "'fee_note_detailed') AND version_number = 2"),
              3);

    // Again: the same rows, their first approval kept.
    json again = ok("showcase_load_pack");
    EXPECT_EQ(again["firm_templates_installed"], 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_templates WHERE migrated_from LIKE 'showcase:%'"), 29);
    EXPECT_EQ(text("SELECT id FROM firm_templates WHERE template_key = 'payment_instruction'"), payment_id);
    EXPECT_EQ(text("SELECT approved_at FROM firm_templates WHERE template_key = 'section_150_notice'"), approved);
    EXPECT_EQ(count("SELECT MIN(sync_version) FROM firm_templates WHERE migrated_from LIKE 'showcase:%'"), 2);

    // A template the firm removed is passed over with the documents made from it.
    exec("UPDATE lng_templates SET deleted_at = '2026-01-01T00:00:00+00:00' WHERE template_key = "
         "'client_progress_update'");
    exec("UPDATE firm_templates SET deleted_at = '2026-01-01T00:00:00+00:00' WHERE id = '" + payment_id + "'");
    // A removed listing of a tool's template stays removed, though its
    // template is put in place again.
    exec("UPDATE firm_templates SET deleted_at = '2026-01-01T00:00:00+00:00' WHERE template_key = "
         "'section_150_notice'");
    json without = ok("showcase_load_pack");
    EXPECT_EQ(text("SELECT deleted_at || '|' || sync_version FROM firm_templates WHERE template_key = "
                   "'section_150_notice'"),
              "2026-01-01T00:00:00+00:00|3");
    EXPECT_EQ(without["firm_templates_installed"], 28);
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_templates WHERE template_key = 'payment_instruction' AND deleted_at "
                    "IS NULL"),
              0);
    EXPECT_EQ(without["demo_documents_generated"], 16);
    EXPECT_EQ(without["errors"], json::array());
}

// The token forms that must never reach a document a client receives.
std::vector<std::string> token_forms_in(const std::string& text) {
    std::vector<std::string> found;
    for (const char* form : {"{{", "}}", "[[", "]]", "<<", ">>", "\xC2\xAB"})
        if (text.find(form) != std::string::npos) found.push_back(form);
    return found;
}

// After the pack, no document it generated or filed holds a token, its
// PDF neither; nor does any letter, declaration or leasehold document
// generated on a demonstration matter from the templates the pack left
// (the firm's Word files among them), through the house-style shell, on a
// matter without a property. Without the office suite the PDFs are written
// from the Word files' text.
TEST_F(Showcase, NoDocumentOfThePackHoldsAToken) {
    sign_in_master();
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto settings = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(settings.ok());
        settings.value().firm.firm_name = "Kesterby & Partners Solicitors";
        settings.value().firm.solicitor_name = "Aoife Kesterby";
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings.value()).ok());
    }
    json r = ok("showcase_load_pack");
    ASSERT_EQ(r["errors"], json::array());
    ASSERT_EQ(r["demo_documents_generated"], 21);
    // The column `v` of the rows `sql` reads (NULLs and empty texts left out).
    auto column = [&](const std::string& sql) {
        std::vector<std::string> out;
        const std::string all = text("SELECT group_concat(v, char(10)) FROM (" + sql + ")");
        if (all == "<null>") return out;
        for (std::size_t start = 0; start <= all.size();) {
            std::size_t e = all.find('\n', start);
            if (e == std::string::npos) e = all.size();
            if (e > start) out.push_back(all.substr(start, e - start));
            start = e + 1;
        }
        return out;
    };
    std::set<std::string> paths;
    auto add_paths = [&](const std::string& sql) {
        for (auto& p : column(sql)) paths.insert(p);
    };
    add_paths("SELECT file_path AS v FROM matter_files WHERE notes LIKE 'firm_template:%'");
    for (const char* table : {"lng_generated_letters", "wd_generated_documents", "fls_generated_documents",
                              "sda_generated_declarations", "lmud_generated_documents", "tdr_generated_documents",
                              "aft_generated_documents"})
        for (const char* field : {"output_docx_path", "output_pdf_path"})
            add_paths(std::string("SELECT ") + field + " AS v FROM " + table);
    EXPECT_GE(paths.size(), 84u);  // 21 documents, each a Word file and a PDF, generated and filed
    // A letter of the pack reads its fields and is signed with the firm's signature block.
    const std::string progress = docx_text(read_bytes(
        text("SELECT g.output_docx_path FROM lng_generated_letters g JOIN demonstration_matters d ON d.matter_id = "
             "g.matter_id WHERE d.reference = 'DEMO-01' AND g.title = 'Client progress update'")));
    EXPECT_NE(progress.find("Current stage: Requisitions\n"), std::string::npos) << progress;
    EXPECT_TRUE(progress.ends_with("Yours faithfully,\nAoife Kesterby\nKesterby & Partners Solicitors")) << progress;
    const std::string notice = docx_text(read_bytes(
        text("SELECT g.output_docx_path FROM lng_generated_letters g JOIN demonstration_matters d ON d.matter_id = "
             "g.matter_id WHERE d.reference = 'DEMO-01' AND g.title = 'Section 150 notice'")));
    // The demonstration purchase has no contract date: the sentence that names
    // it is left out whole, never printed with a gap.
    EXPECT_EQ(notice.find("Contract for Sale dated"), std::string::npos) << notice;
    EXPECT_NE(notice.find("Pursuant to section 150 of the Planning and Development Act 2000"), std::string::npos) << notice;

    // Every letter, declaration and leasehold document on the litigation
    // matter, which has no property.
    const std::string demo08 = text("SELECT matter_id FROM demonstration_matters WHERE reference = 'DEMO-08'");
    std::size_t made = 0;
    for (const auto& [command, table] : std::vector<std::pair<std::string, std::string>>{
             {"lng_batch_generate", "lng_templates"},
             {"sda_batch_generate", "sda_templates"},
             {"lmud_batch_generate", "lmud_templates"}}) {
        json ids = json::array();
        for (const auto& id : column("SELECT id AS v FROM " + table +
                                     " WHERE deleted_at IS NULL AND template_key NOT IN ('once_off', 'custom_blank') "
                                     "ORDER BY template_key"))
            ids.push_back(id);
        json batch = ok(command, {{"input", {{"matter_id", demo08}, {"template_ids", ids}}}});
        ASSERT_EQ(batch["items"].size(), ids.size()) << command;
        for (const auto& item : batch["items"]) {
            for (const char* field : {"output_docx_path", "output_pdf_path"})
                if (item[field].is_string()) paths.insert(item[field].get<std::string>());
            ++made;
        }
    }
    EXPECT_GE(made, 46u);  // every template of the three tools

    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        const std::string bytes = read_bytes(path);
        ASSERT_FALSE(bytes.empty());
        std::string words;
        if (path.ends_with(".docx")) {
            words = docx_text(bytes);
        } else {
            auto pdf = tb::docgen::testing::pdf_text(bytes);
            ASSERT_TRUE(pdf.has_value());
            words = *pdf;
        }
        EXPECT_FALSE(words.empty());
        EXPECT_EQ(token_forms_in(words), std::vector<std::string>{}) << words;
        // A sentence whose value the matter lacks (DEMO-08 has no contract) is left out,
        // and so is a numbered paragraph with nothing to say ("3." alone).
        EXPECT_EQ(words.find("dated ."), std::string::npos) << words;
        static const std::regex bare_number(R"((^|\n)\d+\.[ \t]*(\r?\n|$))");
        EXPECT_FALSE(std::regex_search(words, bare_number)) << words;
        // A letter names its subject once, its own or the house-style shell's.
        static const std::regex subject_line(R"((^|\n)[ \t]*Re:)");
        const auto subjects = std::distance(std::sregex_iterator(words.begin(), words.end(), subject_line), {});
        EXPECT_LE(subjects, 1) << words;
    }
}

// The firm's templates stop at the first one that cannot be put in place:
// those before it stay, it keeps nothing of itself, none after it is touched
// (nor the contract template, the billing bodies or the approvals), the
// step's count is lost and its one error is listed; the load goes on.
TEST_F(Showcase, TheFirmTemplatesStopAtTheFirstThatFailsAndKeepWhatCameBefore) {
    sign_in_master();
    exec("CREATE TRIGGER fail_undertaking_chase BEFORE INSERT ON firm_templates WHEN NEW.template_key = "
         "'undertaking_chase' BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    exec("INSERT INTO firm_templates (id, template_key, display_name, filename, file_path, created_at, updated_at) "
         "VALUES ('user-tpl', 'uploaded_user', 'Our own letter', 'own.docx', '/tmp/own.docx', "
         "'2025-05-01T10:00:00+00:00', '2025-05-02T10:00:00+00:00')");
    json r = ok("showcase_load_pack");
    EXPECT_EQ(r["firm_templates_installed"], 0);
    std::vector<std::string> step_errors;
    for (const auto& e : r["errors"])
        if (e.get<std::string>().rfind("firm_templates: ", 0) == 0) step_errors.push_back(e);
    ASSERT_EQ(step_errors.size(), 1u) << r["errors"];
    EXPECT_NE(step_errors[0].find("refused by test"), std::string::npos) << step_errors[0];

    // The nine before it: the payment letter and eight letters, in place and listed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM firm_templates WHERE migrated_from LIKE 'showcase:%'"), 9);
    EXPECT_EQ(text("SELECT source_type FROM lng_templates WHERE template_key = 'planning_referral'"), "uploaded_docx");
    // The failing one and those after it as they were.
    for (const auto& [table, key] : std::vector<std::pair<std::string, std::string>>{
             {"lng_templates", "undertaking_chase"},
             {"wd_templates", "simple_will"},
             {"lng_templates", "retainer_followup"}})
        EXPECT_NE(text("SELECT source_type FROM " + table + " WHERE template_key = '" + key + "'"), "uploaded_docx")
            << key;
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_meta WHERE key = 'cfs_contract_template_path'"), 0);
    EXPECT_EQ(count("SELECT version_number FROM trb_templates WHERE template_key = 'invoice_standard'"), 1);
    EXPECT_EQ(text("SELECT approved_at FROM firm_templates WHERE id = 'user-tpl'"), "<null>");
    // The rest of the load.
    EXPECT_EQ(r["matters_created"], 11);
    EXPECT_EQ(r["demo_documents_generated"], 21) << r["errors"];
}

TEST_F(Showcase, PartsThatFailAreListedAndTheRestLoads) {
    sign_in_master();
    // One tool's sample data cannot be written, and the branding row is gone.
    break_inserts("rot_matter_data");
    exec("DELETE FROM branding");

    json r = ok("showcase_load_pack");
    EXPECT_EQ(r["matters_created"], 11);
    ASSERT_FALSE(r["errors"].empty());
    EXPECT_EQ(r["errors"][0], "house_style_shell: Not found: Branding not found");
    EXPECT_TRUE(std::filesystem::exists(state_->data_dir() / "branding" / "kesterby_house_style_shell.docx"))
        << "the shell is written though it cannot be registered";
    json demo1 = r["matters"][0];
    // Requisitions fail, and so does any tool whose sample writes into the requisitions' table.
    ASSERT_FALSE(demo1["sample_errors"].empty()) << demo1.dump();
    EXPECT_EQ(demo1["sample_errors"][0].get<std::string>().rfind("requisitions-on-title: ", 0), 0u);
    for (const auto& e : demo1["sample_errors"])
        EXPECT_NE(e.get<std::string>().find("refused by test"), std::string::npos) << e;
    EXPECT_EQ(r["errors"][1], demo1["sample_errors"][0]);
    // The other tools of the matter still loaded, and nothing of the failed one was kept.
    EXPECT_NE(demo1["samples_loaded"], json::array());
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_matter_data"), 0);
    EXPECT_EQ(live_demo_references(), all_eleven());
    // The documents step reads the branding first and, without it, makes none.
    EXPECT_EQ(r["errors"].back(), "demo_documents: Not found: Branding not found");
    EXPECT_EQ(r["demo_documents_generated"], 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE notes LIKE 'firm_template:%'"), 0);
}

// A matter's own step failing (here DEMO-04's client cannot be made) ends the
// load with that error: the matters before it stand with their clients, that
// matter keeps nothing, none after it is made, and the next load finishes.
TEST_F(Showcase, AMatterThatCannotBeMadeEndsTheLoadAndTheNextLoadFinishes) {
    sign_in_master();
    exec("CREATE TRIGGER refuse_foley BEFORE INSERT ON clients WHEN NEW.display_name = 'Declan Foley' "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    const tb::Answer stopped = call("showcase_load_pack");
    ASSERT_FALSE(stopped.ok);
    EXPECT_NE(stopped.error_text().find("refused by test"), std::string::npos) << stopped.error_text();
    EXPECT_EQ(live_demo_references(), (std::set<std::string>{"DEMO-01", "DEMO-02", "DEMO-03"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE reference = 'DEMO-04'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE deleted_at IS NULL AND client_id IS NULL"), 0);

    exec("DROP TRIGGER refuse_foley");
    json r = ok("showcase_load_pack");
    EXPECT_EQ(r["matters_created"], 8);
    EXPECT_EQ(r["matters_updated"], 3);
    EXPECT_EQ(live_demo_references(), all_eleven());
}

}  // namespace
}  // namespace tbtest
