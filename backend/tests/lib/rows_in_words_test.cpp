// Every command that names a row by its id, called with a well-formed id that
// no row has, and with a blank one (and the smallest arguments of every other
// kind, those it may go without left out and given): each answers in words,
// never with the database's own text ("Query returned no rows", "FOREIGN KEY
// constraint failed"), and writes nothing. A key or a name that
// another row holds is refused in words too ("UNIQUE constraint failed" is
// the database's).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "services/session.hpp"
#include "support/command_fixture.hpp"
#include "support/made_arguments.hpp"

namespace tbtest {
namespace {

class AbsentIds : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        if (HasFatalFailure()) return;
        // The master, so that no scope or role check stands before the row's look-up.
        tb::session::sign_in_master(*state_, "profile-master");
    }
    // The number of rows of every table.
    std::map<std::string, std::int64_t> rows() {
        std::vector<std::string> tables;
        {
            auto db = state_->lock_db();
            auto r = db.value().conn().query_all<std::string>(
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
                [](const tb::db::Row& row) { return row.text(0); });
            EXPECT_TRUE(r.ok());
            if (r.ok()) tables = r.value();
        }
        std::map<std::string, std::int64_t> out;
        for (const auto& t : tables) out[t] = count("SELECT COUNT(*) FROM \"" + t + "\"");
        return out;
    }
};

// A well-formed id (a version 4 UUID) that names nothing here.
const std::string kAbsent = "4d1c2b7e-9a3f-4e6b-8c5d-0f1e2d3c4b5a";

TEST_F(AbsentIds, EveryCommandNamingAnAbsentRowAnswersInWordsAndWritesNothing) {
    // Commands whose arguments name a row only inside the record they take
    // (the matter, the template, the profile, the document it is for): the
    // record's members that name rows hold the absent id.
    const std::set<std::string> naming_inside = {
        "aft_save_defect", "aft_save_investigation_item", "aft_save_resolution",
        "aft_save_scenario", "aft_generate_document", "aft_batch_generate", "aft_save_detail",
        "bundle_save_detail", "ca_save_detail", "cs_save_detail", "dd_save_detail",
        "fls_batch_generate", "fls_generate_custom_blank", "fls_generate_document", "fls_save_detail",
        "intake_save_detail", "intake_save_draft", "it_save_detail",
        "lmud_batch_generate", "lmud_generate_custom_blank", "lmud_generate_document", "lmud_save_detail",
        "lng_batch_generate", "lng_generate_letter", "lng_generate_once_off", "lng_save_detail",
        "pra_save_detail", "rot_save_detail", "sd_save_detail",
        "sda_batch_generate", "sda_generate_custom_blank", "sda_generate_declaration", "sda_save_detail",
        "sda_save_execution", "sdd_save_detail",
        "tdr_save_defect", "tdr_save_investigation_item", "tdr_save_resolution",
        "tdr_save_scenario", "tdr_generate_document", "tdr_batch_generate", "tdr_save_detail",
        "trb_generate_invoice", "trb_save_matter_billing", "update_matter", "upsert_tool_data", "ur_save_detail",
        "wd_batch_generate", "wd_generate_custom_blank", "wd_generate_document", "wd_save_detail",
    };
    // Commands whose id names the row they make: one that no row has yet is
    // a new row's.
    const std::map<std::string, std::string> left_out = {
        {"cfs_upsert_special_condition", "an upsert: an id that names no condition is the new condition's"},
    };
    // What a refusal keeps by design: a batch that stops on a template it
    // cannot find records its run as failed.
    auto kept_when_refused = [](const std::string& command, const std::string& table) {
        const auto tool = command.substr(0, command.find('_'));
        return command == tool + "_batch_generate" && table == tool + "_batch_jobs";
    };
    const auto& registry = tb::Registry::global();
    for (const auto& name : naming_inside) EXPECT_TRUE(registry.has(name)) << name;
    // A matter of this installation, for the second call of a command that
    // names a matter and another row: the other row is then the one missing.
    const std::string matter = ok("create_matter", {{"input",
                                                     {{"title", "Purchase of 4 Quay St"},
                                                      {"profile_id", "profile-master"},
                                                      {"matter_type", "residential_purchase"}}}})["id"];
    const IdFor absent = [](const std::string&) { return kAbsent; };
    const IdFor blank = [](const std::string&) { return std::string(); };
    const IdFor in_the_matter = [&](const std::string& key) {
        return key == "matterId" || key == "matter_id" ? matter : kAbsent;
    };
    // Each command is called in every way: the ids absent, blank (a caller
    // that sends "" for none) and, in a matter that is there, the other rows
    // absent; with the arguments it may go without left out, and given (a
    // snapshot sent rather than read from the matter, a note with a chase).
    struct Way {
        const IdFor* ids;
        bool every_argument;
    };
    const Way ways[] = {{&absent, false}, {&absent, true}, {&blank, false},
                        {&blank, true},   {&in_the_matter, false}, {&in_the_matter, true}};
    for (const auto& name : registry.names()) {
        const auto keys = registry.argument_keys(name).value();
        if (std::none_of(keys.begin(), keys.end(), names_an_id) && !naming_inside.count(name)) continue;
        if (left_out.count(name)) continue;
        SCOPED_TRACE(name);
        for (const Way& way : ways) {
            const bool in_matter = way.ids == &in_the_matter;
            SCOPED_TRACE(std::string(way.ids == &absent ? "absent" : way.ids == &blank ? "blank" : "in the matter") +
                         (way.every_argument ? ", every argument given" : ""));
            const auto before = rows();
            const MadeCall made = call_with_made_arguments(*state_, name, *way.ids, way.every_argument);
            if (!made.answer) {
                ADD_FAILURE() << name << ": no arguments could be made: " << made.unmade;
                break;
            }
            const std::string sent = made.args.dump();
            const std::string args = sent.substr(0, 400);
            if (in_matter && (sent.find(matter) == std::string::npos || sent.find(kAbsent) == std::string::npos))
                continue;  // names no other row than the matter: the calls without it had it all
            if (way.ids == &absent && naming_inside.count(name)) {
                EXPECT_NE(sent.find(kAbsent), std::string::npos) << name << " names no row: " << args;
            }
            const std::string said = made.answer->ok ? made.answer->json : made.answer->error_text();
            EXPECT_EQ(said.find("Database error"), std::string::npos) << name << " " << args << "\n" << said;
            // Nothing names a row here outside the matter, so nothing is
            // written; in the matter, a first look may set up its tool's
            // record, but a refusal writes nothing.
            if (in_matter && made.answer->ok) continue;
            const auto after = rows();
            for (const auto& [table, n] : after) {
                if (in_matter && kept_when_refused(name, table)) continue;
                EXPECT_EQ(n, before.count(table) ? before.at(table) : 0)
                    << name << " wrote to " << table << " " << args << "\n" << said.substr(0, 300);
            }
        }
    }
    // The matter stood throughout: every second call was made in a matter that is there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id = '" + matter + "' AND deleted_at IS NULL"), 1);
}

// A row that is not there is named in its refusal by the id sent, and an
// empty id as "(no id)": the text never ends on a bare colon.
TEST_F(AbsentIds, AnAbsentRowIsNamedByTheIdSentOrAsNoId) {
    const std::string matter = ok("create_matter", {{"input",
                                                     {{"title", "Sale of 9 Mill Lane"},
                                                      {"profile_id", "profile-master"},
                                                      {"matter_type", "residential_sale"}}}})["id"];
    struct Case {
        std::string command;
        json args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"trb_get_invoice", {{"invoiceId", kAbsent}}, "Not found: Invoice not found: " + kAbsent},
        {"trb_get_invoice", {{"invoiceId", ""}}, "Not found: Invoice not found: (no id)"},
        {"update_matter", {{"input", {{"id", matter}, {"client_id", kAbsent}}}},
         "Not found: Client not found: " + kAbsent},
        {"update_matter", {{"input", {{"id", matter}, {"client_id", ""}}}}, "Not found: Client not found: (no id)"},
        {"get_client", {{"id", ""}}, "Not found: Client not found: (no id)"},
        {"get_matter", {{"id", ""}}, "Not found: Matter not found: (no id)"},
        {"get_profile", {{"id", ""}}, "Not found: Profile not found: (no id)"},
        {"delete_matter_link", {{"id", ""}}, "Not found: Matter link not found: (no id)"},
        {"ca_complete_reconciliation", {{"reconciliationId", ""}}, "Not found: Reconciliation not found: (no id)"},
        {"pra_set_default_custom_template", {{"templateId", ""}}, "Not found: Template not found: (no id)"},
        // Words that hold the id inside them keep a single space around it.
        {"of_get_form", {{"id", kAbsent}}, "Not found: Form " + kAbsent + " not found"},
        {"of_get_form", {{"id", ""}}, "Not found: Form (no id) not found"},
        {"of_save_placeholder_map", {{"id", ""}, {"map", json::object()}}, "Not found: Form (no id) not found"},
        {"ft_get_template", {{"id", kAbsent}}, "Not found: Template " + kAbsent + " not found"},
        {"ft_get_template", {{"id", ""}}, "Not found: Template (no id) not found"},
        {"ft_save_placeholder_map", {{"id", ""}, {"map", json::object()}}, "Not found: Template (no id) not found"},
        {"firm_compliance_get", {{"id", ""}}, "Not found: Compliance item (no id) not found"},
        {"firm_compliance_delete", {{"id", ""}}, "Not found: Compliance item (no id) not found"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail(c.command, c.args), c.error) << c.command << " " << c.args.dump();
    // The refused update left the matter as it was.
    EXPECT_EQ(ok("get_matter", {{"id", matter}})["sync_version"], 1);
}

// An empty path or key sent is said in words, where a real one is repeated
// as sent: the text never ends on a bare colon.
TEST_F(AbsentIds, AnEmptyPathOrKeyIsNamedInWords) {
    const std::string matter = ok("create_matter", {{"input",
                                                     {{"title", "Sale of 9 Mill Lane"},
                                                      {"profile_id", "profile-master"},
                                                      {"matter_type", "residential_sale"}}}})["id"];
    const std::string gone = (dir_.path() / "gone.pdf").string();
    const std::filesystem::path deed = dir_.path() / "Deed.pdf";
    std::ofstream(deed) << "%PDF-1.4";
    const std::string filed =
        ok("upload_matter_file", {{"input", {{"matter_id", matter}, {"source_path", deed.string()}}}})["id"];
    struct Case {
        std::string command;
        json args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"bundle_scan_pdf", {{"path", gone}}, "Validation error: File not found: " + gone},
        {"bundle_scan_pdf", {{"path", ""}}, "Validation error: File not found: (no path)"},
        {"bundle_import_files",
         {{"matterId", matter}, {"sectionKey", "pleadings"}, {"paths", {""}}, {"archiveToDocumentRoom", false}},
         "Not found: File not found: (no path)"},
        {"bundle_import_matter_files", {{"matterId", matter}, {"sectionKey", ""}, {"matterFileIds", {filed}}},
         "Validation error: Section not found: (no key)"},
        {"esign_queue_document", {{"input", {{"matter_id", matter}, {"file_path", ""}}}},
         "Not found: File not found: (no path)"},
        {"archive_matter_export_file",
         {{"input",
           {{"matter_id", matter},
            {"source_path", ""},
            {"file_name", "x.pdf"},
            {"category", "correspondence"},
            {"source_tool", "letters-notices"}}}},
         "Not found: File not found: (no path)"},
        {"import_web_intake_pack", {{"path", ""}, {"profileId", "profile-master"}},
         "Validation error: File not found: (no path)"},
        {"import_matter_handoff", {{"zipPath", ""}}, "Not found: Handoff file not found: (no path)"},
        {"trb_apply_fixed_fee_template", {{"matterId", matter}, {"templateKey", "nope"}},
         "Not found: Fixed-fee template: nope"},
        {"trb_apply_fixed_fee_template", {{"matterId", matter}, {"templateKey", ""}},
         "Not found: Fixed-fee template: (no key)"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail(c.command, c.args), c.error) << c.command << " " << c.args.dump();
}

// A library entry sent under a key another live entry of its kind holds:
// refused, naming the key, and nothing stored; sent back under its own key,
// it is saved.
TEST_F(AbsentIds, AKeyAnotherEntryHoldsIsRefusedInWords) {
    struct Library {
        std::string list, save, argument;
        json list_args = json::object();
        std::string key_field = "template_key";
        std::string words = "built-in template";
    };
    std::vector<Library> libraries = {
        {"ur_list_templates", "ur_upsert_template", "template", {}, "template_key", "template"},
        {"dd_list_issues", "dd_upsert_issue", "issue", {}, "issue_key", "issue"},
    };
    for (const std::string p : {"aft", "fls", "lmud", "lng", "sda", "tdr", "wd"})
        libraries.push_back({p + "_list_templates", p + "_upsert_template", "template", {{"profileId", nullptr}}});
    for (const auto& l : libraries) {
        SCOPED_TRACE(l.save);
        const json listed = ok(l.list, l.list_args);
        ASSERT_GE(listed.size(), 2u);
        json second = listed[1];
        const std::string taken = listed[0][l.key_field];
        const auto before = rows();
        // As a new entry, and as the second entry renamed.
        json fresh = second;
        fresh["id"] = "";
        fresh[l.key_field] = taken;
        json renamed = second;
        renamed[l.key_field] = taken;
        for (const json& sent : {fresh, renamed})
            EXPECT_EQ(fail(l.save, {{l.argument, sent}}),
                      "Validation error: " + std::string(l.key_field == "issue_key" ? "Issue key" : "Template key") +
                          " \"" + taken + "\" is already used by another " + l.words);
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(ok(l.save, {{l.argument, second}})[l.key_field], second[l.key_field]);
    }
}

}  // namespace
}  // namespace tbtest
