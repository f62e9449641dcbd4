// A matter travels whole: each tool's sample work, handed off from one
// installation and imported into a fresh one, reads back the same through
// the tool's own commands; the same package again updates in place; an older
// package, or one whose texts would be refused when typed, changes nothing;
// and a row id that the receiving installation already uses for another
// matter is given a new one rather than written over.
#include <map>
#include <set>
#include <string_view>

#include <algorithm>
#include <fstream>

#include "base/file_names.hpp"
#include "matters/matters_fixture.hpp"
#include "services/docgen/zip_io.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

struct ToolCase {
    std::string tool_id;
    std::string matter_type;
    std::string sample;               // the command that loads the tool's sample into a matter
    std::vector<std::string> reads;   // commands taking `matterId` whose answers must match
};

const std::vector<ToolCase> kTools = {
    {"matter-intake", "residential_purchase", "intake_load_sample_data", {"intake_get_detail"}},
    {"contract-for-sale", "residential_sale", "cfs_load_sample_data", {"cfs_get_matter", "cfs_list_exports"}},
    {"searches-due-diligence", "residential_purchase", "sdd_load_sample_data", {"sdd_get_detail", "sdd_list_attachments"}},
    {"requisitions-on-title", "residential_purchase", "rot_load_sample_data", {"rot_get_detail", "rot_list_chase_log"}},
    {"stamp-duty", "residential_purchase", "sd_load_sample_data", {"sd_get_detail"}},
    {"closing-statement", "residential_purchase", "cs_load_sample_data", {"cs_get_detail"}},
    {"pra-builder", "residential_purchase", "pra_load_sample_data", {"pra_get_detail"}},
    {"title-defects-resolver", "residential_purchase", "tdr_load_sample_data", {"tdr_get_detail", "tdr_list_defects"}},
    {"undertakings-register", "residential_purchase", "ur_load_sample_data", {"ur_get_detail", "ur_list_for_matter"}},
    {"leasehold-mud", "commercial_property", "lmud_load_sample_data", {"lmud_get_detail", "lmud_list_generated"}},
    {"statutory-declarations", "residential_sale", "sda_load_sample_data", {"sda_get_detail", "sda_list_generated"}},
    {"letters-notices", "residential_purchase", "lng_load_sample_data", {"lng_get_detail", "lng_list_generated"}},
    {"deadline-diary", "residential_purchase", "dd_load_sample_data", {"dd_get_detail", "dd_list_for_matter"}},
    {"will-drafter", "will_estate_planning", "wd_load_sample_data", {"wd_get_detail", "wd_list_generated"}},
    {"inheritance-tax", "probate_administration", "it_load_sample_data", {"it_get_detail"}},
    {"family-law-separation", "family_law", "fls_load_sample_data", {"fls_get_detail", "fls_list_generated"}},
    {"court-bundle", "litigation_general", "bundle_load_sample_data", {"bundle_get_detail"}},
    {"agricultural-farm", "residential_purchase", "aft_load_sample_data", {"aft_get_detail", "aft_list_defects"}},
    {"client-account", "residential_purchase", "ca_load_sample_data", {"ca_get_detail"}},
    {"time-billing", "residential_purchase", "trb_load_sample_data",
     {"trb_get_detail", "trb_list_invoices", "trb_list_disbursements", "trb_get_matter_wip"}},
};

// An answer with its ids and stamps set aside: the firm-wide libraries a
// matter's rows point at carry each installation's own ids, and when a row
// was written and its version differ between installations; what the
// answer says does not.
json without_stamps(const json& v) {
    if (v.is_array()) {
        json out = json::array();
        for (const auto& e : v) out.push_back(without_stamps(e));
        return out;
    }
    if (!v.is_object()) return v;
    json out = json::object();
    for (const auto& [k, e] : v.items()) {
        auto ends = [&](std::string_view e) { return k.size() > e.size() && k.substr(k.size() - e.size()) == e; };
        const bool stamp = k == "sync_version" || ends("_at") || k == "id" || ends("_id") || ends("_ids");
        if (!stamp) out[k] = without_stamps(e);
    }
    return out;
}

class MatterTravel : public MattersFixture {
protected:
    std::map<std::string, json> answers_of(const ToolCase& t, const std::string& matter_id) {
        std::map<std::string, json> out;
        for (const auto& r : t.reads) out[r] = without_stamps(ok(r, {{"matterId", matter_id}}));
        return out;
    }
    std::vector<std::string> document_names(const std::string& matter_id) {
        std::vector<std::string> out;
        for (const auto& f : ok("list_matter_files", {{"matterId", matter_id}})) out.push_back(f["file_name"]);
        std::sort(out.begin(), out.end());
        return out;
    }
    json import(const fs::path& package) { return ok("import_matter_handoff", {{"zipPath", package.string()}, {"content", nullptr}}); }
    std::string handoff(const std::string& matter_id, const fs::path& keep_as) {
        const std::string path = ok("export_matter_handoff", {{"id", matter_id}});
        fs::copy_file(path, keep_as, fs::copy_options::overwrite_existing);
        return keep_as.string();
    }
    std::string sample_matter(const ToolCase& t) {
        json m = create({{"title", "Travel " + t.tool_id}, {"profile_id", "profile-master"},
                         {"matter_type", t.matter_type}, {"tool_ids", {t.tool_id}}});
        const std::string id = m["id"];
        ok(t.sample, {{"matterId", id}});
        return id;
    }
};

TEST_F(MatterTravel, EveryToolsWorkArrivesWholeInAFreshInstallation) {
    sign_in_master();
    TempDir carried;
    struct Sent {
        std::string matter_id;
        std::map<std::string, json> answers;
        std::vector<std::string> documents;
        fs::path package;
    };
    std::vector<Sent> sent;
    for (const auto& t : kTools) {
        SCOPED_TRACE(t.tool_id);
        const std::string id = sample_matter(t);
        ok("upload_matter_file", {{"input", {{"matter_id", id}, {"source_path", "Attendance note.pdf"}}},
                                  {"content", {{"file_name", "Attendance note.pdf"},
                                               {"content_base64", tb::files::base64_encode("%PDF-1.4 note")}}}});
        Sent s{id, answers_of(t, id), document_names(id), carried.path() / (t.tool_id + ".zip")};
        handoff(id, s.package);
        sent.push_back(std::move(s));
    }
    const json money_a = ok("ca_get_detail", {{"matterId", sent[18].matter_id}});
    const json time_a = ok("trb_get_matter_wip", {{"matterId", sent[19].matter_id}});

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    // Tools switched off here still take their work in.
    set_tool_switch("time-billing", "false");
    set_tool_switch("court-bundle", "false");
    for (std::size_t i = 0; i < kTools.size(); ++i) {
        const ToolCase& t = kTools[i];
        SCOPED_TRACE(t.tool_id);
        json r = import(sent[i].package);
        EXPECT_EQ(r["action"], "created");
        EXPECT_GE(r["tools_imported"].get<int>(), 1);
        EXPECT_EQ(document_names(sent[i].matter_id), sent[i].documents);
        const auto here = answers_of(t, sent[i].matter_id);
        for (const auto& [command, answer] : sent[i].answers) EXPECT_EQ(here.at(command), answer) << command;
    }
    set_tool_switch("time-billing", "true");
    set_tool_switch("court-bundle", "true");
    // The money and the time, spelled out.
    const json money_b = ok("ca_get_detail", {{"matterId", sent[18].matter_id}});
    EXPECT_GT(money_a["balance_cents"].get<std::int64_t>(), 0);
    EXPECT_EQ(money_b["balance_cents"], money_a["balance_cents"]);
    EXPECT_EQ(money_b["transactions"].size(), money_a["transactions"].size());
    // The firm-wide bank account the money sits in is here too.
    std::set<std::string> accounts;
    for (const auto& a : ok("ca_list_bank_accounts")) accounts.insert(a["id"]);
    for (const auto& t : money_b["transactions"]) EXPECT_TRUE(accounts.count(t["bank_account_id"])) << t.dump();
    const json time_b = ok("trb_get_matter_wip", {{"matterId", sent[19].matter_id}});
    EXPECT_GT(time_a["unbilled_minutes"].get<std::int64_t>(), 0);
    for (const char* total : {"unbilled_minutes", "unbilled_fees_cents", "unbilled_total_cents", "billed_ytd_cents"})
        EXPECT_EQ(time_b[total], time_a[total]) << total;
}

TEST_F(MatterTravel, AgainUpdatesInPlaceAnOlderPackageOrAForgedTitleChangesNothing) {
    sign_in_master();
    TempDir carried;
    const ToolCase& diary = kTools[12];
    const std::string id = sample_matter(diary);
    const std::string first = handoff(id, carried.path() / "first.zip");
    ok("update_matter", {{"input", {{"id", id}, {"title", "Travel, renamed"}}}});
    const std::string second = handoff(id, carried.path() / "second.zip");
    const auto answers = answers_of(diary, id);

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    EXPECT_EQ(import(second)["action"], "created");
    const std::int64_t rows = count("SELECT COUNT(*) FROM dd_deadlines WHERE matter_id = '" + id + "'");
    EXPECT_GT(rows, 0);
    EXPECT_EQ(import(second)["action"], "updated");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines WHERE matter_id = '" + id + "'"), rows) << "nothing doubled";
    EXPECT_EQ(answers_of(diary, id), answers);

    // The first package is older than what is here now.
    const std::string version_here = text("SELECT sync_version FROM matters WHERE id = '" + id + "'");
    auto before = [&] {
        return text("SELECT title || sync_version FROM matters WHERE id = '" + id + "'") +
               text("SELECT group_concat(id || title || updated_at) FROM dd_deadlines WHERE matter_id = '" + id + "'");
    };
    const std::string footprint = before();
    const std::string refused = fail("import_matter_handoff", {{"zipPath", first}, {"content", nullptr}});
    EXPECT_NE(refused.find("older than version " + version_here + " here; nothing was changed."), std::string::npos)
        << refused;
    EXPECT_NE(refused.find("This package holds version "), std::string::npos) << refused;
    EXPECT_EQ(before(), footprint);
    EXPECT_EQ(ok("get_matter", {{"id", id}})["title"], "Travel, renamed");
}

// A newer package stands for the whole of a tool's work: a row deleted
// outright where it was made is deleted here too.
TEST_F(MatterTravel, ARowDeletedBeforeANewerPackageIsDeletedHere) {
    sign_in_master();
    TempDir carried;
    const std::string id = sample_matter(kTools[14]);
    for (const char* gift : {"gift-kept", "gift-withdrawn"})
        ok("it_add_gift", {{"entry",
                            {{"id", gift}, {"profile_id", "profile-master"}, {"donor_name", "Pádraig Ó Sé"},
                             {"beneficiary_name", "Orla"}, {"gift_date", "2021-06-01"}, {"value", 4000.0},
                             {"small_gift_exemption_applied", false}, {"source_matter_id", id},
                             {"created_at", "x"}, {"updated_at", "x"}}}});
    const std::string first = handoff(id, carried.path() / "first.zip");
    ok("it_delete_gift", {{"giftId", "gift-withdrawn"}});
    ok("update_matter", {{"input", {{"id", id}, {"internal_notes", "Gift to Orla withdrawn"}}}});
    const std::string second = handoff(id, carried.path() / "second.zip");

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    auto gifts = [&] {
        return text("SELECT group_concat(id) FROM (SELECT id FROM it_gifts_register WHERE source_matter_id = '" + id +
                    "' ORDER BY id)");
    };
    import(first);
    EXPECT_EQ(gifts(), "gift-kept,gift-withdrawn");
    import(second);
    EXPECT_EQ(gifts(), "gift-kept");
    import(second);  // the same version again changes nothing
    EXPECT_EQ(gifts(), "gift-kept");
}

TEST_F(MatterTravel, ImportedTextsPassTheTypedChecks) {
    sign_in_master();
    json m = create_simple("Plain title");
    const std::string id = m["id"];
    ok("delete_matter", {{"id", id}});  // so that only the texts stand in the way
    struct Case {
        std::string field, value, error;
    };
    const std::vector<Case> cases = {
        {"title", std::string("FORGED\x01TITLE"), "Validation error: Title must not contain control characters"},
        {"title", std::string(1001, 'x'), "Validation error: Title must be at most 1,000 characters"},
        {"reference", std::string("REF\x1b[2J"), "Validation error: Reference must not contain control characters"},
        {"client_name", std::string("Ann\x7f"), "Validation error: Client name must not contain control characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        json bundle = {{"matter", m}};
        bundle["matter"]["id"] = "crafted-" + c.field;
        bundle["matter"][c.field] = c.value;
        bundle["matter"]["sync_version"] = 99;
        TempDir t;
        const fs::path pkg = t.path() / "crafted.zip";
        {
            // The package as a writer elsewhere would make it: matter.json alone.
            auto written = tb::docgen::write_zip_file(pkg, {tb::docgen::ZipDiskEntry{"matter.json", {}, bundle.dump(), false}}, {});
            ASSERT_TRUE(written.ok());
        }
        EXPECT_EQ(fail("import_matter_handoff", {{"zipPath", pkg.string()}, {"content", nullptr}}), c.error);
        EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id = 'crafted-" + c.field + "'"), 0);
    }
}

TEST_F(MatterTravel, APackageFromBeforeToolsTravelledWholeStillImports) {
    sign_in_master();
    json m = create_simple("Summary only");
    json bundle = {{"matter", m}};
    bundle["matter"]["id"] = "from-an-older-release";
    TempDir t;
    const fs::path pkg = t.path() / "older.zip";
    ASSERT_TRUE(tb::docgen::write_zip_file(pkg, {{"matter.json", {}, bundle.dump(), false},
                                                 {"tool-data/closing-statement.json", {}, R"({"price":412345})", false}})
                    .ok());
    EXPECT_EQ(import(pkg)["tools_imported"], 1);
    EXPECT_EQ(ok("get_tool_data", {{"matterId", "from-an-older-release"}, {"toolId", "closing-statement"}})["data_json"],
              R"({"price":412345})");
}

TEST_F(MatterTravel, ATakenRowIdIsGivenANewOneNeverWrittenOver) {
    sign_in_master();
    TempDir carried;
    const ToolCase& register_case = kTools[8];
    const std::string id = sample_matter(register_case);
    const std::string package = handoff(id, carried.path() / "register.zip");
    const auto answers = answers_of(register_case, id);
    const std::string some_id = text("SELECT id FROM ur_undertakings WHERE matter_id = '" + id + "' LIMIT 1");

    // B already holds a matter whose undertaking carries that id.
    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    const std::string other = sample_matter(register_case);
    exec("UPDATE ur_undertakings SET id = ?1 WHERE id = (SELECT id FROM ur_undertakings WHERE matter_id = ?2 LIMIT 1)",
         some_id, other);
    const std::string theirs = text("SELECT title || matter_id FROM ur_undertakings WHERE id = '" + some_id + "'");

    import(package);
    EXPECT_EQ(text("SELECT title || matter_id FROM ur_undertakings WHERE id = '" + some_id + "'"), theirs);
    auto here = answers_of(register_case, id);
    EXPECT_EQ(here.at("ur_list_for_matter").size(), answers.at("ur_list_for_matter").size());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_undertakings WHERE matter_id = '" + id + "'"),
              static_cast<std::int64_t>(answers.at("ur_list_for_matter").size()));
}

TEST_F(MatterTravel, AnAttachmentPointsAtTheMattersDocumentHere) {
    sign_in_master();
    TempDir carried;
    const ToolCase& register_case = kTools[8];
    const std::string id = sample_matter(register_case);
    const fs::path scan = carried.path() / "Undertaking letter.pdf";
    std::ofstream(scan) << "%PDF-1.4 undertaking";
    const std::string undertaking = text("SELECT id FROM ur_undertakings WHERE matter_id = '" + id + "' LIMIT 1");
    ok("ur_attach_file", {{"matterId", id}, {"sourcePath", scan.string()}, {"undertakingId", undertaking},
                          {"notes", nullptr}, {"archiveToDocumentRoom", true}, {"profileId", nullptr}});
    const std::string package = handoff(id, carried.path() / "register.zip");

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    import(package);
    json attached = ok("ur_list_attachments", {{"matterId", id}});
    ASSERT_EQ(attached.size(), 1u);
    const std::string here = text("SELECT id FROM matter_files WHERE matter_id = '" + id +
                                  "' AND file_name = 'Undertaking letter.pdf' AND is_current = 1");
    EXPECT_EQ(attached[0]["matter_file_id"], here) << "the document of that name in this installation";
}

TEST_F(MatterTravel, ARowMadeToHangFromAnotherMattersRowIsRefused) {
    sign_in_master();
    TempDir carried;
    const ToolCase& registry = kTools[6];
    const std::string id = sample_matter(registry);
    const std::string package = handoff(id, carried.path() / "registry.zip");

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    const std::string other = sample_matter(registry);
    const std::string their_property = text("SELECT id FROM pra_properties WHERE matter_id = '" + other + "' LIMIT 1");
    const std::string before = text("SELECT COUNT(*) FROM pra_folios");

    // The package's folios made to hang from the other matter's property.
    auto entries = tb::docgen::read_zip(tb::files::read_file_whole(package).value());
    ASSERT_TRUE(entries.ok());
    std::vector<tb::docgen::ZipDiskEntry> crafted;
    for (auto& e : entries.value()) {
        std::string data = e.data;
        if (e.name == "tool-data/pra-builder.json") {
            json work = json::parse(data);
            ASSERT_FALSE(work["tables"]["pra_folios"].empty());
            for (auto& f : work["tables"]["pra_folios"]) f["property_id"] = their_property;
            data = work.dump();
        }
        crafted.push_back({e.name, {}, data, false});
    }
    const fs::path forged = carried.path() / "forged.zip";
    ASSERT_TRUE(tb::docgen::write_zip_file(forged, crafted).ok());
    EXPECT_EQ(fail("import_matter_handoff", {{"zipPath", forged.string()}, {"content", nullptr}}),
              "Validation error: The pra-builder work in this package cannot be used: a row of pra_folios belongs to "
              "no row of this matter");
    EXPECT_EQ(text("SELECT COUNT(*) FROM pra_folios"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id = '" + id + "'"), 0) << "nothing of the package stays";
}

}  // namespace
}  // namespace tbtest
