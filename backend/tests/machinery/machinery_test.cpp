// The shared machinery of the document tools: the pipeline board, filing of
// generated documents, the sample-data dispatch, the automatic time entry and
// the title investigation checklist, against a fully set-up installation.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "services/app_state.hpp"
#include "services/tool_exports.hpp"
#include "matters/matters_fixture.hpp"
#include "services/generated_documents.hpp"
#include "services/office_suite.hpp"
#include "services/sample_data.hpp"
#include "modules/stamp_duty/db/sample.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/engine/auto_log.hpp"
#include "modules/time_billing/engine/clock.hpp"
#include "modules/time_billing/engine/money.hpp"
#include "modules/time_billing/engine/rates.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "records/templates/tool_record_utils.hpp"
#include "services/defect_register/report_files.hpp"
#include "support/scoped_env.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class Machinery : public MattersFixture {
protected:
    std::string matter(const std::string& title, const std::string& type, const std::string& stage,
                       const std::string& updated_at, const std::string& status = "active") {
        auto m = create({{"title", title}, {"profile_id", "profile-master"}, {"matter_type", type}});
        std::string id = m["id"];
        exec("UPDATE matters SET stage = '" + stage + "', status = '" + status + "', updated_at = '" + updated_at +
             "' WHERE id = '" + id + "'");
        return id;
    }
};

TEST_F(Machinery, PipelineBoardColumnsTypesAndOrder) {
    auto empty = ok("pipeline_get_conveyancing", json::object());
    ASSERT_EQ(empty["columns"].size(), 4u);
    EXPECT_EQ(empty["total_count"], 0);
    std::vector<std::string> keys, labels;
    for (auto& c : empty["columns"]) {
        keys.push_back(c["key"]);
        labels.push_back(c["label"]);
        EXPECT_TRUE(c["matters"].empty());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"instructed", "exchanged", "completion", "closed"}));
    EXPECT_EQ(labels, (std::vector<std::string>{"Instructed", "Exchanged", "Completion", "Closed"}));

    matter("Contract", "residential_purchase", "contract", "2026-01-01T00:00:00.000+00:00");
    matter("Requisitions", "commercial_property", "requisitions", "2026-01-02T00:00:00.000+00:00");
    auto post = matter("Post", "remortgage_transfer", "post_completion", "2026-01-03T00:00:00.000+00:00");
    matter("Probate", "probate_administration", "contract", "2026-01-04T00:00:00.000+00:00");
    matter("Family", "family_law", "instruction", "2026-01-04T00:00:00.000+00:00");
    matter("Archived", "residential_purchase", "contract", "2026-01-05T00:00:00.000+00:00", "archived");
    matter("Completed", "residential_sale", "completion", "2026-01-05T00:00:00.000+00:00", "completed");
    exec("UPDATE matters SET key_dates_json = json_set(key_dates_json, '$.completion', '2026-03-31') WHERE id = '" +
         post + "'");

    auto board = ok("pipeline_get_conveyancing", json::object());
    EXPECT_EQ(board["total_count"], 3);
    auto& exchanged = board["columns"][1]["matters"];
    ASSERT_EQ(exchanged.size(), 2u);
    EXPECT_EQ(exchanged[0]["title"], "Requisitions");  // changed last, first
    EXPECT_EQ(exchanged[1]["title"], "Contract");
    auto& closed = board["columns"][3]["matters"];
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0]["stage"], "post_completion");
    EXPECT_EQ(closed[0]["completion_date"], "2026-03-31");
    EXPECT_EQ(closed[0]["profile_display_name"], "Master");
    EXPECT_NULL_MEMBER(closed[0], "client_name");
    // The answer's keys in their declared order.
    auto a = call("pipeline_get_conveyancing", json::object());
    EXPECT_EQ(a.json.rfind("{\"columns\":[{\"key\":\"instructed\",\"label\":\"Instructed\",\"matters\":[]}", 0), 0u);
    auto m = a.json.find("{\"id\":");
    EXPECT_EQ(a.json.compare(m, 6, "{\"id\":"), 0);
    EXPECT_NE(a.json.find("\"reference\":", m), std::string::npos);
    EXPECT_LT(a.json.find("\"reference\":", m), a.json.find("\"title\":", m));
}

// Every stage lands in its own column and every matter type is on or off the
// board, an active file of each: a slip in either table moves or drops a file
// the firm expects to see.
TEST_F(Machinery, EachStageHasItsColumnAndOnlyConveyancingTypesAreOnTheBoard) {
    struct Case {
        std::string type, stage;
        std::optional<std::string> column;  // none: not on the board
    };
    const std::vector<Case> cases = {
        {"residential_purchase", "instruction", "instructed"},
        {"residential_sale", "contract", "exchanged"},
        {"purchase_and_sale", "requisitions", "exchanged"},
        {"remortgage_transfer", "completion", "completion"},
        {"probate_estate_sale", "post_completion", "closed"},
        {"commercial_property", "closed", "closed"},
        {"probate_administration", "completion", std::nullopt},
        {"will_estate_planning", "instruction", std::nullopt},
        {"litigation_general", "contract", std::nullopt},
        {"family_law", "requisitions", std::nullopt},
        {"other", "closed", std::nullopt},
    };
    std::map<std::string, const Case*> by_id;
    for (const auto& c : cases)
        by_id[matter(c.type + " at " + c.stage, c.type, c.stage, "2026-01-01T00:00:00.000+00:00")] = &c;

    const json board = ok("pipeline_get_conveyancing", json::object());
    std::map<std::string, std::string> placed;
    for (const auto& col : board["columns"])
        for (const auto& m : col["matters"]) placed[m["id"].get<std::string>()] = col["key"].get<std::string>();
    int on_board = 0;
    for (const auto& [id, c] : by_id) {
        SCOPED_TRACE(c->type + " at " + c->stage);
        if (c->column) ++on_board;
        EXPECT_EQ(placed.contains(id) ? std::optional(placed[id]) : std::nullopt, c->column);
    }
    EXPECT_EQ(board["total_count"], on_board);
}

// A card names the client as the client register has it while the client is
// live, the matter's own name once the client is removed, and gives null for
// a reference, client or completion date the matter does not have.
TEST_F(Machinery, APipelineCardNamesTheLiveClientAndGivesNullForWhatIsNotSet) {
    auto client = ok("create_client", {{"input", {{"display_name", "Bríd Kelly"}}}});
    std::string client_id = client["id"];
    auto linked = create({{"title", "Linked"}, {"profile_id", "profile-master"},
                          {"matter_type", "residential_purchase"}, {"client_id", client_id}});
    std::string linked_id = linked["id"];
    auto bare = matter("Bare", "residential_sale", "instruction", "2020-01-01T00:00:00.000+00:00");
    exec("UPDATE matters SET reference = NULL WHERE id = '" + bare + "'");
    exec("UPDATE clients SET display_name = 'Bríd Kelly-Byrne' WHERE id = '" + client_id + "'");

    auto card = [&](const std::string& id) {
        const json board = ok("pipeline_get_conveyancing", json::object());
        for (const auto& col : board["columns"])
            for (const auto& m : col["matters"])
                if (m["id"] == id) return m;
        ADD_FAILURE() << "no card for " << id;
        return json();
    };
    EXPECT_EQ(card(linked_id)["client_name"], "Bríd Kelly-Byrne");
    exec("UPDATE clients SET deleted_at = '2026-01-01T00:00:00.000+00:00' WHERE id = '" + client_id + "'");
    EXPECT_EQ(card(linked_id)["client_name"], "Bríd Kelly");

    auto b = card(bare);
    for (const char* key : {"reference", "client_name", "completion_date"}) EXPECT_NULL_MEMBER(b, key) << key;
    EXPECT_EQ(b["title"], "Bare");
    EXPECT_EQ(b["stage"], "instruction");
}

// The office suite's place goes to the page as text it can show: a byte of
// the file name that is not UTF-8 is replaced, never sent as it is; a
// program named relative is answered by its full path, from where the
// program was started.
TEST_F(Machinery, LibreOfficeStatusNamesTheProgramAsText) {
    const fs::path dir = fs::temp_directory_path() / ("tb-suite-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path odd = dir / "soffice\xff";
    std::ofstream(odd) << "#!/bin/sh\nexit 0\n";
    fs::permissions(odd, fs::perms::owner_all);
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    struct Case {
        std::string forced;
        json expected;
    };
    const json found = {{"installed", true}, {"path", (dir / "soffice\xef\xbf\xbd").string()}};
    for (const Case& c : {Case{(dir / "missing").string(), {{"installed", false}, {"path", nullptr}}},
                          Case{odd.string(), found}, Case{"soffice\xff", found}, Case{"./soffice\xff", found}}) {
        ScopedEnv forced("TOLLBRAE_SOFFICE", c.forced);
        auto a = call("get_libreoffice_status", json::object());
        ASSERT_TRUE(a.ok) << a.json;
        EXPECT_EQ(a.json, c.expected.dump()) << c.forced;
    }
    fs::current_path(before);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The suite may be installed, or taken away, while the program runs: each
// call looks again rather than keeping what an earlier one found.
TEST_F(Machinery, TheOfficeSuiteIsLookedForAgainAtEveryCall) {
    const fs::path dir = fs::temp_directory_path() / ("tb-again-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path prog = dir / "soffice";
    ScopedEnv forced("TOLLBRAE_SOFFICE", prog.string());
    const std::string absent = R"({"installed":false,"path":null})";
    const std::string present = json{{"installed", true}, {"path", prog.string()}}.dump();
    auto status = [&] {
        auto a = call("get_libreoffice_status", json::object());
        EXPECT_TRUE(a.ok) << a.json;
        return a.json;
    };
    EXPECT_EQ(status(), absent);
    std::ofstream(prog) << "#!/bin/sh\nexit 0\n";
    EXPECT_EQ(status(), absent) << "found before it can be run";
    fs::permissions(prog, fs::perms::owner_all);
    EXPECT_EQ(status(), present);
    fs::remove(prog);
    EXPECT_EQ(status(), absent);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A PATH folder named relative is looked up from wherever the program was
// started, so it is passed over; the full folders around it are still read.
TEST_F(Machinery, TheOfficeSuiteIsLookedForOnlyInFullPathFolders) {
    const fs::path dir = fs::temp_directory_path() / ("tb-path-" + std::to_string(::getpid()));
    for (const char* sub : {"rel", "full"}) {
        fs::create_directories(dir / sub);
        const fs::path prog = dir / sub / "soffice";
        std::ofstream(prog) << "#!/bin/sh\nexit 0\n";
        fs::permissions(prog, fs::perms::owner_all);
    }
    std::ofstream(dir / "soffice") << "#!/bin/sh\nexit 0\n";
    fs::permissions(dir / "soffice", fs::perms::owner_all);
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    struct Case {
        std::string path;
        std::optional<fs::path> found;
    };
    for (const Case& c : {Case{"rel", std::nullopt}, Case{".", std::nullopt}, Case{"", std::nullopt},
                          Case{"::rel:./rel", std::nullopt}, Case{"rel:" + (dir / "full").string(), dir / "full" / "soffice"},
                          Case{(dir / "full").string() + ":rel", dir / "full" / "soffice"}})
        EXPECT_EQ(tb::soffice_on_path(c.path), c.found) << "PATH=" << c.path;
    fs::current_path(before);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST_F(Machinery, GeneratedDocumentsAreFiledAsVersionsOnlyWithBothFiles) {
    auto id = matter("Filing", "residential_sale", "instruction", "2026-01-01T00:00:00.000+00:00");
    exec("INSERT INTO wd_templates (id, template_key, title, created_at, updated_at) VALUES "
         "('tpl-1', 'simple_will', 'Simple will', 'x', 'x')");
    fs::path out = dir_.path() / "out";
    fs::create_directories(out);
    std::ofstream(out / "Will.docx") << "docx one";
    std::ofstream(out / "Will.pdf") << "pdf one";
    auto save = [&](const std::string& tpl, std::optional<std::string> docx, std::optional<std::string> pdf) {
        auto db = state_->lock_db();
        auto r = tb::docgen::save_generated_document(db.value().conn(), *state_, "will-drafter", "wd_templates", id,
                                                     tpl, docx, pdf, std::string("profile-master"));
        EXPECT_TRUE(r.ok()) << r.error().message();
    };
    auto files = [&](const std::string& where) {
        return count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "' AND " + where);
    };
    save("tpl-1", (out / "Will.docx").string(), std::nullopt);  // no PDF: nothing filed
    save("tpl-1", (out / "Will.docx").string(), (out / "missing.pdf").string());
    save("tpl-1", (out / "Will.docx").string(), std::string());  // a conversion that gave no path
    save("tpl-1", (out / "missing.docx").string(), (out / "Will.pdf").string());
    save("tpl-1", std::nullopt, (out / "Will.pdf").string());
    EXPECT_EQ(files("1"), 0);

    save("tpl-1", (out / "Will.docx").string(), (out / "Will.pdf").string());
    save("tpl-1", (out / "Will.docx").string(), (out / "Will.pdf").string());
    EXPECT_EQ(files("source_export_id = 'firm_template:simple_will:docx'"), 2);
    EXPECT_EQ(files("source_export_id = 'firm_template:simple_will:pdf' AND is_current = 1 AND version = 2"), 1);
    EXPECT_EQ(files("source_tool = 'will-drafter' AND file_name LIKE 'Will%.pdf'"), 2);

    // An unknown template id, or a table name that is no plain identifier,
    // files under the template id itself.
    save("tpl-404", (out / "Will.docx").string(), (out / "Will.pdf").string());
    EXPECT_EQ(files("source_export_id = 'firm_template:tpl-404:docx'"), 1);
    {
        auto db = state_->lock_db();
        auto r = tb::docgen::save_generated_document(db.value().conn(), *state_, "will-drafter",
                                                     "wd_templates; DROP TABLE wd_templates", id, "tpl-1",
                                                     (out / "Will.docx").string(), (out / "Will.pdf").string(),
                                                     std::nullopt);
        EXPECT_TRUE(r.ok());
    }
    EXPECT_EQ(files("source_export_id = 'firm_template:tpl-1:pdf'"), 1);
    EXPECT_GE(count("SELECT COUNT(*) FROM wd_templates WHERE id = 'tpl-1'"), 1);  // the table is intact

    // With auto-filing off nothing is filed and the call succeeds.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.case_hub.auto_archive_exports', json('false'))");
    auto before = files("1");
    save("tpl-1", (out / "Will.docx").string(), (out / "Will.pdf").string());
    EXPECT_EQ(files("1"), before);
}

// Each document a generation files (Word file and PDF, each version) is
// queued as a document of the matter, so another installation receives it.
TEST_F(Machinery, GeneratedDocumentsFiledReachTheOutbox) {
    cloud_sync_on();
    auto id = matter("Filing", "residential_sale", "instruction", "2026-01-01T00:00:00.000+00:00");
    fs::path out = dir_.path() / "out";
    fs::create_directories(out);
    std::ofstream(out / "Will.docx") << "docx";
    std::ofstream(out / "Will.pdf") << "pdf";
    for (int round = 1; round <= 2; ++round) {
        auto db = state_->lock_db();
        auto r = tb::docgen::save_generated_document(db.value().conn(), *state_, "will-drafter", "wd_templates", id,
                                                     "tpl-1", (out / "Will.docx").string(), (out / "Will.pdf").string(),
                                                     std::string("profile-master"));
        EXPECT_TRUE(r.ok()) << r.error().message();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "'"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files f WHERE NOT EXISTS (SELECT 1 FROM sync_outbox o WHERE "
                    "o.entity_type = 'matter_file' AND o.entity_id = f.id AND o.operation = 'create')"),
              0);
}

// A generated file whose name cannot be shown (not UTF-8) is still filed,
// under a plain name of its kind, and its copy reads as the file did.
TEST_F(Machinery, AGeneratedFileWhoseNameIsNotUtf8IsFiledUnderAPlainName) {
    auto id = matter("Filing", "residential_sale", "instruction", "2026-01-01T00:00:00.000+00:00");
    fs::path out = dir_.path() / "out";
    fs::create_directories(out);
    const std::string docx = (out / "Will\xff.docx").string(), pdf = (out / "Will\xfe.pdf").string();
    std::ofstream(docx) << "docx one";
    std::ofstream(pdf) << "pdf one";
    {
        auto db = state_->lock_db();
        auto r = tb::docgen::save_generated_document(db.value().conn(), *state_, "will-drafter", "wd_templates", id,
                                                     "tpl-9", docx, pdf, std::nullopt);
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    EXPECT_EQ(text("SELECT group_concat(file_name, ',') FROM (SELECT file_name FROM matter_files WHERE matter_id = '" +
                   id + "' ORDER BY source_export_id)"),
              "document.docx,document.pdf");
    const std::string copy = text("SELECT file_path FROM matter_files WHERE matter_id = '" + id +
                                  "' AND source_export_id = 'firm_template:tpl-9:pdf'");
    std::ifstream in(copy);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "pdf one");
}

// A document's own name is its numbered disk name without the number the
// folder added; every other name stands as it is.
TEST(MachineryNames, AGeneratedFileIsNamedWithoutTheNumberItsFolderAdded) {
    const std::pair<const char*, const char*> cases[] = {
        {"Letter_Deed_20260305 (2).pdf", "Letter_Deed_20260305.pdf"},
        {"Letter_Deed_20260305 (12).docx", "Letter_Deed_20260305.docx"},
        {"Letter_Deed_20260305.pdf", "Letter_Deed_20260305.pdf"},
        {"Letter_Deed_20260305 (1).pdf", "Letter_Deed_20260305 (1).pdf"},
        {"Letter_Deed_20260305 (02).pdf", "Letter_Deed_20260305 (02).pdf"},
        {"Letter_Deed_20260305 ().pdf", "Letter_Deed_20260305 ().pdf"},
        {"Letter_Deed_20260305 (2a).pdf", "Letter_Deed_20260305 (2a).pdf"},
        {"Letter_Deed_20260305(2).pdf", "Letter_Deed_20260305(2).pdf"},
        {"Letter (2)", "Letter"},
    };
    for (const auto& [name, own] : cases) EXPECT_EQ(tb::docgen::unnumbered_file_name(name), own) << name;
}

// An exported file is named by its path's last component; a path with none,
// or one whose name is no UTF-8, gives "letter", so a package's entry, its
// manifest and the answer all spell the name alike.
TEST(MachineryNames, AnExportedFileIsNamedByItsPathOrAsLetter) {
    const std::pair<const char*, const char*> cases[] = {
        {"/exports/m1/Notice.pdf", "Notice.pdf"},
        {"/exports/m1/Fógra.docx", "Fógra.docx"},
        {"/exports/m1/Litir_\xff.docx", "letter"},
        {"/exports/m1/", "letter"},
        {"", "letter"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(tb::docgen::stored_file_name(path), name) << path;

    // A generated document filed among the matter's documents falls back to
    // a plain name of its own kind.
    const std::tuple<const char*, const char*, const char*> filed[] = {
        {"/exports/m1/", "document.docx", "document.docx"},
        {"/exports/m1/Will\xfe.pdf", "document.pdf", "document.pdf"},
        {"/exports/m1/Will.pdf", "document.pdf", "Will.pdf"},
    };
    for (const auto& [path, fallback, name] : filed)
        EXPECT_EQ(tb::docgen::stored_file_name(path, fallback), name) << path;
}

TEST_F(Machinery, SampleDataDispatchRunsTheRegisteredLoader) {
    namespace sd = tb::sample_data;
    EXPECT_EQ(sd::sample_data_tool_ids().size(), 20u);
    EXPECT_FALSE(sd::register_sample_data_loader("firm-compliance", [](auto&, const auto&) { return tb::ok(); }));
    int runs = 0;
    ASSERT_TRUE(sd::register_sample_data_loader("stamp-duty", [&](tb::db::Connection&, const std::string& m) -> tb::Result<void> {
        if (m == "bad") return tb::AppError::not_found("Matter not found: bad");
        ++runs;
        return tb::ok();
    }));
    auto db = state_->lock_db();
    auto& c = db.value().conn();
    auto r = sd::load_tool_sample_data(c, "m1", "stamp-duty");
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value());
    r = sd::load_tool_sample_data(c, "m1", "stamp-duty");
    EXPECT_EQ(runs, 2);  // a second run runs the loader again
    r = sd::load_tool_sample_data(c, "m1", "Stamp-Duty");
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.value());
    EXPECT_FALSE(sd::load_tool_sample_data(c, "m1", "firm-compliance").value());
    r = sd::load_tool_sample_data(c, "bad", "stamp-duty");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), tb::AppError::not_found("Matter not found: bad").message());
    EXPECT_EQ(runs, 2);
    // Leave the registry as other tests expect it: the tool's own loader
    // back, so that a later test's demonstration pack still fills the
    // stamp duty calculation.
    sd::register_sample_data_loader("stamp-duty", [](tb::db::Connection& c, const std::string& m) -> tb::Result<void> {
        TB_TRY_VOID(tb::stamp_duty::build_sd_sample_data(c, m));
        return tb::ok();
    });
}

// The dispatch reaches each of the twenty matter tools' own loaders by the
// tool's exact id: on a matter that does not exist each loader's refusal
// comes back (never the false of an unknown id) with nothing written, while
// firm compliance, a misspelt or differently cased id yields false.
TEST_F(Machinery, EachMatterToolsIdReachesItsOwnSampleLoader) {
    namespace sd = tb::sample_data;
    const std::set<std::string> tools = {
        "stamp-duty", "pra-builder", "will-drafter", "court-bundle", "time-billing",
        "leasehold-mud", "matter-intake", "deadline-diary", "client-account", "inheritance-tax",
        "letters-notices", "contract-for-sale", "closing-statement", "agricultural-farm", "requisitions-on-title",
        "family-law-separation", "undertakings-register", "searches-due-diligence", "title-defects-resolver",
        "statutory-declarations",
    };
    const auto listed = sd::sample_data_tool_ids();
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), tools);
    auto db = state_->lock_db();
    auto& c = db.value().conn();
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool);
        EXPECT_TRUE(sd::has_sample_data_loader(tool));
        auto r = sd::load_tool_sample_data(c, "no-such-matter", tool);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().message().find("no-such-matter"), std::string::npos) << r.error().message();
    }
    // A refused sample leaves nothing behind under the matter it named.
    std::vector<std::string> keyed;
    ASSERT_TRUE(c.query("SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table' AND "
                        "p.name = 'matter_id'",
                        [&](const tb::db::Row& row) { keyed.push_back(row.text(0)); })
                    .ok());
    ASSERT_FALSE(keyed.empty());
    for (const auto& table : keyed) {
        std::int64_t rows = -1;
        ASSERT_TRUE(c.query("SELECT COUNT(*) FROM " + table + " WHERE matter_id = 'no-such-matter'",
                            [&](const tb::db::Row& row) { rows = row.int64(0); })
                        .ok());
        EXPECT_EQ(rows, 0) << table;
    }
    for (const char* other : {"firm-compliance", "Stamp-Duty", "stamp_duty", "letters-notices ", ""}) {
        SCOPED_TRACE(other);
        auto r = sd::load_tool_sample_data(c, "no-such-matter", other);
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_FALSE(r.value());
    }
}

// Letters and declarations hold no sample documents: their loaders make sure
// of the matter's own record, once however often they run, and a matter
// that does not exist is named as not found with nothing written.
TEST_F(Machinery, TheLettersAndDeclarationsSamplesMakeSureOfTheMattersRecord) {
    namespace sd = tb::sample_data;
    const std::string id = matter("Probate of J. Byrne", "probate_administration", "intake", "2026-01-01T00:00:00Z");
    struct Case {
        std::string tool, meta_table;
    };
    for (const Case& c : std::vector<Case>{{"letters-notices", "lng_matter_meta"}, {"statutory-declarations", "sda_matter_meta"}}) {
        SCOPED_TRACE(c.tool);
        for (int run = 0; run < 2; ++run) {
            auto db = state_->lock_db();
            auto loaded = sd::load_tool_sample_data(db.value().conn(), id, c.tool);
            ASSERT_TRUE(loaded.ok()) << loaded.error().message();
            EXPECT_TRUE(loaded.value());
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.meta_table + " WHERE matter_id = '" + id + "'"), 1);
        const std::int64_t rows = count("SELECT COUNT(*) FROM " + c.meta_table);
        {
            auto db = state_->lock_db();
            auto missing = sd::load_tool_sample_data(db.value().conn(), "no-such-matter", c.tool);
            ASSERT_FALSE(missing.ok());
            EXPECT_EQ(missing.error().message(), "Not found: Matter not found: no-such-matter");
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.meta_table), rows);
    }
}

TEST(MachineryTime, AmountsRoundHalfAwayFromZero) {
    using tb::billing::amount_for_minutes;
    EXPECT_EQ(amount_for_minutes(20000, 15), 5000);
    EXPECT_EQ(amount_for_minutes(10001, 10), 1667);
    EXPECT_EQ(amount_for_minutes(25000, 90), 37500);
    EXPECT_EQ(amount_for_minutes(25000, 1), 417);
    EXPECT_EQ(amount_for_minutes(150, 7), 18);
    EXPECT_EQ(amount_for_minutes(25000, 0), 0);
    EXPECT_EQ(amount_for_minutes(INT64_MAX, 120), INT64_MAX);
    // A true half cent whose binary form, worked through minutes / 60, fell
    // a shade short of it.
    struct Half { std::int64_t rate, minutes, cents; };
    for (const Half& h : {Half{10245, 42, 7172}, Half{45, 42, 32}, Half{25, 138, 58}, Half{30, 123, 62},
                          Half{-10245, 42, -7172}})
        EXPECT_EQ(amount_for_minutes(h.rate, h.minutes), h.cents) << h.rate << " for " << h.minutes;
}

TEST(MachineryTime, RuleListsFallBackToTheBuiltInList) {
    using namespace tb::billing;
    EXPECT_EQ(effective_auto_log_rules("{}").size(), 14u);
    EXPECT_EQ(effective_auto_log_rules("  ").size(), 14u);
    // Texts that are no list of rules: an object with a space inside, plain words.
    for (const char* text : {"{ }", "plain words"}) EXPECT_EQ(effective_auto_log_rules(text).size(), 14u) << text;
    EXPECT_EQ(effective_auto_log_rules("[{\"tool_id\":\"x\"}]").size(), 14u);
    EXPECT_TRUE(effective_auto_log_rules("[]").empty());
    // A key that names no field is passed over, whatever it holds.
    auto noted = effective_auto_log_rules(
        R"([{"note":{"by":["x"]},"tool_id":"x","action":"y","duration_minutes":3,"category":"c",)"
        R"("description_template":"d","enabled":true}])");
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_EQ(noted[0].duration_minutes, 3);
    auto one = effective_auto_log_rules("[[\"letters-notices\",\"generate\",5,\"c\",\"{tool}/{action}\",false]]");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FALSE(one[0].enabled);
    auto bad = read_auto_log_rules("[{\"tool_id\":\"a\",\"action\":\"b\",\"duration_minutes\":1.5,\"category\":\"c\","
                                   "\"description_template\":\"d\",\"enabled\":true}]");
    EXPECT_FALSE(bad.ok());
}

class MachineryAutoLog : public Machinery {
protected:
    std::string matter_id;
    void SetUp() override {
        Machinery::SetUp();
        if (HasFatalFailure()) return;
        matter_id = matter("Time", "residential_purchase", "instruction", "2026-01-01T00:00:00.000+00:00");
        exec("DELETE FROM trb_staff_members; DELETE FROM trb_rate_rules;"
             "INSERT INTO trb_staff_members (id, display_name, profile_id, default_hourly_rate_cents, created_at, "
             "updated_at) VALUES ('S', 'Sam', 'profile-master', 0, 'a', 'a')");
    }
    tb::Result<std::optional<tb::billing::TimeEntry>> log(const std::string& tool, const std::string& action,
                                                           std::optional<std::string> actor = "profile-master") {
        auto db = state_->lock_db();
        return tb::billing::auto_log_time_entry(db.value().conn(), matter_id, tool, action, actor);
    }
    std::int64_t rate() {
        auto db = state_->lock_db();
        auto s = tb::billing::load_billing_settings(db.value().conn());
        auto r = tb::billing::resolve_hourly_rate(db.value().conn(), "S", matter_id, s.value());
        EXPECT_TRUE(r.ok()) << r.error().message();
        return r.ok() ? r.value() : -1;
    }
    void rule(const std::string& id, const std::string& staff, const std::string& type, const std::string& hourly,
              const std::string& blended, int sort, const std::string& created = "2026-01-01") {
        exec("INSERT INTO trb_rate_rules (id, staff_id, matter_type, hourly_rate_cents, blended_rate_cents, "
             "sort_order, created_at, updated_at) VALUES ('" + id + "', " + staff + ", " + type + ", " + hourly +
             ", " + blended + ", " + std::to_string(sort) + ", '" + created + "', 'x')");
    }
};

TEST_F(MachineryAutoLog, WritesOnlyWhenTimeBillingIsOnAndARuleMatches) {
    // Time billing is off in the application settings by default.
    auto r = log("letters-notices", "generate");
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_FALSE(r.value());
    set_tool_switch("time-billing", "true");

    r = log("letters-notices", "generate");
    ASSERT_TRUE(r.ok()) << r.error().message();
    ASSERT_TRUE(r.value());
    const auto& e = *r.value();
    EXPECT_EQ(e.duration_minutes, 15);
    EXPECT_EQ(e.description, "Letter generated");
    EXPECT_EQ(e.category, "doc_generation");
    EXPECT_EQ(e.hourly_rate_cents, 25000);  // firm default: the member's own rate is 0
    EXPECT_EQ(e.amount_cents, 6250);
    EXPECT_EQ(e.created_at, e.updated_at);
    EXPECT_EQ(e.entry_date, tb::json::format_date_time(e.created_at).substr(0, 10));
    EXPECT_EQ(text("SELECT source || '|' || source_tool_id || '|' || source_action || '|' || actor_profile_id || '|' "
                   "|| amount_cents || '|' || billable || billed FROM trb_time_entries"),
              "auto_tool|letters-notices|generate|profile-master|6250|10");
    EXPECT_NE(tb::json::to_text(e).find("\"source\":\"auto_log\""), std::string::npos);

    // No matching or enabled rule, an unknown actor, logging off: nothing.
    exec("UPDATE trb_settings SET auto_log_rules_json = "
         "'[{\"tool_id\":\"will-drafter\",\"action\":\"generate\",\"duration_minutes\":0,\"category\":\"wills\","
         "\"description_template\":\"{tool} did {action} {x}\",\"enabled\":true},"
         "{\"tool_id\":\"letters-notices\",\"action\":\"generate\",\"duration_minutes\":9,\"category\":\"c\","
         "\"description_template\":\"d\",\"enabled\":false}]'");
    EXPECT_FALSE(log("letters-notices", "generate").value());
    EXPECT_FALSE(log("will-drafter", "Generate").value());
    EXPECT_FALSE(log("will-drafter", "generate", "profile-nobody").value());
    r = log("will-drafter", "generate", std::nullopt);  // first active member
    ASSERT_TRUE(r.ok() && r.value());
    EXPECT_EQ(r.value()->description, "will-drafter did generate {x}");
    EXPECT_EQ(r.value()->amount_cents, 0);
    exec("UPDATE trb_settings SET auto_log_enabled = 0");
    EXPECT_FALSE(log("will-drafter", "generate").value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), 2);
}

// An automatic entry is dated by the UTC day of the instant it is made, the
// same instant as its two times, whatever the machine's own zone says.
TEST_F(MachineryAutoLog, AnEntryIsDatedByItsUtcDay) {
    set_tool_switch("time-billing", "true");
    struct Case {
        const char* zone;
        int day, hour, minute;
        const char* date;
    };
    for (const Case& c : std::vector<Case>{{"America/New_York", 1, 0, 5, "2026-07-01"},
                                           {"Europe/Dublin", 30, 23, 30, "2026-06-30"}}) {
        SCOPED_TRACE(c.zone);
        ScopedEnv zone("TZ", std::string(c.zone));
        tzset();
        const auto at = std::chrono::sys_days{std::chrono::year{2026} / (c.day == 1 ? 7 : 6) / c.day} +
                        std::chrono::hours{c.hour} + std::chrono::minutes{c.minute};
        tb::billing::ScopedTrbClock clock{tb::db::Timestamp{at}};
        auto r = log("letters-notices", "generate");
        ASSERT_TRUE(r.ok() && r.value()) << (r.ok() ? "no entry" : r.error().message());
        EXPECT_EQ(r.value()->entry_date, c.date);
        EXPECT_EQ(tb::json::format_date_time(r.value()->created_at).substr(0, 10), c.date);
        EXPECT_EQ(r.value()->created_at, r.value()->updated_at);
    }
    tzset();
}

// The writer prices the minutes at the member's rate, rounding half away
// from zero, and stores an entry even for no minutes.
TEST_F(MachineryAutoLog, TheWriterPricesTheMinutesAtTheRateThatApplies) {
    struct Case {
        std::int32_t minutes;
        std::int64_t rate, amount;
    };
    for (const Case& c : std::vector<Case>{{15, 20000, 5000}, {10, 10001, 1667}, {0, 20000, 0}}) {
        SCOPED_TRACE(std::to_string(c.minutes) + " at " + std::to_string(c.rate));
        exec("UPDATE trb_staff_members SET default_hourly_rate_cents = " + std::to_string(c.rate));
        auto db = state_->lock_db();
        auto& conn = db.value().conn();
        auto s = tb::billing::load_billing_settings(conn);
        ASSERT_TRUE(s.ok());
        auto r = tb::billing::write_auto_time_entry(conn, matter_id, "S", "will-drafter", "generate", c.minutes,
                                                    "Will document generated", "wills", std::nullopt, s.value());
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(r.value().hourly_rate_cents, c.rate);
        EXPECT_EQ(r.value().amount_cents, c.amount);
        EXPECT_EQ(r.value().duration_minutes, c.minutes);
        EXPECT_EQ(r.value().source, tb::billing::TimeEntrySource::auto_log);
        EXPECT_FALSE(r.value().actor_profile_id);
        auto stored = conn.scalar_int("SELECT amount_cents FROM trb_time_entries WHERE id = ?1", r.value().id);
        ASSERT_TRUE(stored.ok());
        EXPECT_EQ(stored.value(), c.amount);
    }
}

TEST_F(MachineryAutoLog, HourlyRateResolutionOrder) {
    EXPECT_EQ(rate(), 25000);  // settings default
    exec("UPDATE trb_staff_members SET default_hourly_rate_cents = 21000");
    EXPECT_EQ(rate(), 21000);
    exec("INSERT INTO trb_matter_billing (matter_id, blended_rate_cents, created_at, updated_at) VALUES ('" +
         matter_id + "', 0, 'a', 'a')");
    EXPECT_EQ(rate(), 0);  // a blended rate wins whatever its value
    rule("firm", "NULL", "NULL", "99999", "NULL", 0);  // matches no step
    rule("type", "NULL", "'residential_purchase'", "26000", "NULL", 3);
    EXPECT_EQ(rate(), 26000);
    rule("staff", "'S'", "NULL", "28000", "NULL", 2);
    EXPECT_EQ(rate(), 28000);
    rule("both-fixed", "'S'", "'residential_purchase'", "NULL", "NULL", 1, "2026-01-01");
    rule("both", "'S'", "'residential_purchase'", "30000", "NULL", 1, "2026-01-02");
    EXPECT_EQ(rate(), 28000);  // the first (S, type) rule decides and yields nothing
    exec("UPDATE trb_rate_rules SET deleted_at = 'x' WHERE id = 'both-fixed'");
    EXPECT_EQ(rate(), 30000);
    exec("UPDATE trb_rate_rules SET hourly_rate_cents = 0, blended_rate_cents = 20000 WHERE id = 'both'");
    EXPECT_EQ(rate(), 28000);  // an hourly rate of 0 yields nothing
    exec("UPDATE trb_rate_rules SET hourly_rate_cents = NULL WHERE id = 'both'");
    EXPECT_EQ(rate(), 20000);

    auto db = state_->lock_db();
    auto s = tb::billing::load_billing_settings(db.value().conn());
    auto gone = tb::billing::resolve_hourly_rate(db.value().conn(), "nobody", matter_id, s.value());
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.error().message(), "Not found: Staff member");
}

TEST(MachineryTitle, ChecklistMergesStoredItemsIntoTheCatalogue) {
    using tb::title::InvestigationItem;
    using tb::title::InvestigationItemStatus;
    using tb::title::DefectRiskLevel;
    InvestigationItem folio;
    folio.id = "kept";
    folio.matter_id = "old";
    folio.item_key = "reg_folio_match";
    folio.status = InvestigationItemStatus::clear;
    folio.notes = "Checked";
    folio.risk_level = DefectRiskLevel::low;
    InvestigationItem radon = folio, stray = folio, second = folio;
    radon.item_key = "env_radon";
    stray.item_key = "nope";
    // A second stored item of the same point is never the one shown.
    second.id = "second";
    second.status = InvestigationItemStatus::issue_found;
    auto list = tb::title::build_tdr_checklist_view(tb::title::TdrMode::quick, "m1", {radon, stray, folio, second});
    ASSERT_EQ(list.size(), 33u);
    EXPECT_EQ(list[4].id, "kept");
    EXPECT_EQ(list[4].matter_id, "m1");
    EXPECT_EQ(list[4].sort_order, 4);
    EXPECT_EQ(list[4].status, InvestigationItemStatus::clear);
    EXPECT_EQ(list[4].risk_level, DefectRiskLevel::low);
    EXPECT_EQ(list[4].notes, "Checked");
    EXPECT_EQ((std::vector<int>{list[8].sort_order, list[9].sort_order, list[10].sort_order}), (std::vector<int>{8, 9, 11}));
    for (const auto& i : list) {
        EXPECT_NE(i.item_key, "env_radon");
        EXPECT_NE(i.item_key, "nope");
        EXPECT_NE(i.id, "second");
        if (i.id == "kept") continue;
        EXPECT_EQ(i.status, InvestigationItemStatus::pending);
        EXPECT_EQ(i.created_at, list[0].created_at);
        EXPECT_EQ(i.updated_at, list[0].created_at);
        EXPECT_TRUE(i.linked_defect_ids.empty());
    }
    EXPECT_EQ(list[0].risk_level, DefectRiskLevel::high);
    EXPECT_EQ(list[3].risk_level, DefectRiskLevel::medium);
    EXPECT_EQ(list.back().item_key, "comp_lender_requirements");
    EXPECT_NE(list[0].id, list[1].id);
    // The severity report prints a band by these words.
    for (const auto& [level, words] : {std::pair{DefectRiskLevel::low, "Low"}, std::pair{DefectRiskLevel::medium, "Medium"},
                                       std::pair{DefectRiskLevel::high, "High"},
                                       std::pair{DefectRiskLevel::critical, "Critical"}})
        EXPECT_STREQ(tb::defect_register::risk_label(level), words);
}

}  // namespace
}  // namespace tbtest
