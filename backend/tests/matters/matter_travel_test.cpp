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

#include <functional>
#include <tuple>

#include "base/file_names.hpp"
#include "matters/matters_fixture.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/matter_travel/read.hpp"
#include "services/matter_travel/schema.hpp"
#include "support/pdf_text.hpp"
#include "support/refused_rows.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

// One row of the tool table. The tool_id also appears in package entry names of the form
// "tool-data/<tool_id>.json", so it must be spelled as the program spells it. The commands in
// `reads` are called with nothing but `matterId`; a command that needs another argument cannot be
// listed here.
struct ToolCase {
    std::string tool_id;
    std::string matter_type;
    std::string sample;               // the command that loads the tool's sample into a matter
    std::vector<std::string> reads;   // commands taking `matterId` whose answers must match
};

// Tests below pick tools out of this list by position: 5 closing-statement, 6 pra-builder, 8
// undertakings-register, 12 deadline-diary, 13 will-drafter, 14 inheritance-tax, 16 court-bundle,
// 18 client-account, 19 time-billing. Add a new tool at the end; inserting or reordering would
// silently hand those tests another tool, except where the test asserts the tool_id first.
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

// The helpers speak to whichever installation `state_` stands for at the moment of the call. After
// open_installation they ask the new one, so whatever a test wants from the sender must be read
// and kept before the receiver is opened.
class MatterTravel : public MattersFixture {
protected:
    // Keyed by command name, so that the sender's and the receiver's answers can be paired with
    // at(command). The stamps are taken out first, because the two sides are compared with plain
    // equality. Each read goes through ok, so a command that fails is reported here and not as a
    // difference later.
    std::map<std::string, json> answers_of(const ToolCase& t, const std::string& matter_id) {
        std::map<std::string, json> out;
        for (const auto& r : t.reads) out[r] = without_stamps(ok(r, {{"matterId", matter_id}}));
        return out;
    }
    // Sorted, so that the order in which an installation lists its documents plays no part in the
    // comparison. Repeated names are kept, so a document that arrived twice makes the list longer
    // than the sender's and fails the test.
    std::vector<std::string> document_names(const std::string& matter_id) {
        std::vector<std::string> out;
        for (const auto& f : ok("list_matter_files", {{"matterId", matter_id}})) out.push_back(f["file_name"]);
        std::sort(out.begin(), out.end());
        return out;
    }
    // For packages that must be taken: it goes through ok and answers the command's result, with
    // "action" saying "created" or "updated". Tests that expect a refusal call fail on the same
    // command instead, to get the error text.
    json import(const fs::path& package) { return ok("import_matter_handoff", {{"zipPath", package.string()}, {"content", nullptr}}); }
    // The export command chooses its own path, so the package is copied to `keep_as`, where it
    // stays at hand under a name the test chose even when the sender's data folder is gone. An
    // existing file there is replaced, and a copy that fails throws and ends the test.
    std::string handoff(const std::string& matter_id, const fs::path& keep_as) {
        const std::string path = ok("export_matter_handoff", {{"id", matter_id}});
        fs::copy_file(path, keep_as, fs::copy_options::overwrite_existing);
        return keep_as.string();
    }
    // The matter is made with this one tool and no other, and must exist before the sample is
    // loaded, since the sample command takes its id. The title is built from the tool, for example
    // "Travel stamp-duty".
    std::string sample_matter(const ToolCase& t) {
        json m = create({{"title", "Travel " + t.tool_id}, {"profile_id", "profile-master"},
                         {"matter_type", t.matter_type}, {"tool_ids", {t.tool_id}}});
        const std::string id = m["id"];
        ok(t.sample, {{"matterId", id}});
        return id;
    }
    // A time-billing matter with its sample entry billed on a new invoice;
    // answers the matter's id.
    std::string billed_matter(const std::string& title) {
        json m = create({{"title", title}, {"profile_id", "profile-master"}, {"matter_type", "residential_purchase"},
                         {"tool_ids", {"time-billing"}}});
        const std::string id = m["id"];
        ok("trb_load_sample_data", {{"matterId", id}});
        // The invoice below must name its entries by id, and the sample's ids are not known
        // beforehand, so one is looked up.
        const std::string entry = text("SELECT id FROM trb_time_entries WHERE matter_id = '" + id + "' LIMIT 1");
        // Exactly one time entry and no disbursements go on the invoice. The tests rely on this:
        // they expect one invoice on the matter, one entry marked as billed, and a list of entry
        // ids holding a single id.
        ok("trb_generate_invoice", {{"input", {{"matter_id", id}, {"invoice_type", "standard"},
                                                {"billing_period_from", nullptr}, {"billing_period_to", nullptr},
                                                {"narrative_mode", "detailed"}, {"template_id", nullptr},
                                                {"time_entry_ids", {entry}}, {"disbursement_ids", json::array()},
                                                {"actor_profile_id", "profile-master"}}}});
        return id;
    }
    // The timer needs a staff member, and one belonging to the master profile is looked up because
    // its id is not known beforehand. `draft` tells the sender's timer from the receiver's when
    // the stored rows are compared.
    void start_timer(const std::string& matter_id, const std::string& draft) {
        ok("trb_start_timer", {{"input", {{"profile_id", "profile-master"}, {"matter_id", matter_id},
                                          {"staff_id", text("SELECT id FROM trb_staff_members WHERE profile_id = "
                                                            "'profile-master' LIMIT 1")},
                                          {"description_draft", draft}, {"category_draft", "general"}}}});
    }
    // Every column of the rows, as stored.
    std::string row_text(const std::string& table, const std::string& where) {
        // Used as a before-and-after snapshot: two equal texts mean that no column of the chosen
        // rows changed and none came or went. Passing "1" as `where` takes the whole table. The
        // database lock is held until the method returns.
        std::string out;
        auto db = state_->lock_db();
        // The rowid is asked for beside the columns, so a row that now sits under another rowid
        // shows as a change even if its values are the same. Ordering by it makes two snapshots of
        // the same rows come out alike.
        auto r = db.value().conn().query("SELECT rowid, * FROM " + table + " WHERE " + where + " ORDER BY rowid",
                                         [&](const tb::db::Row& row) {
                                             // NULL is written as a word so that it differs from
                                             // an empty text: the first gives "NULL|", the second
                                             // just "|". Without that, a column turned from one
                                             // into the other would go unnoticed.
                                             for (int i = 0; i < row.column_count(); ++i)
                                                 out += (row.is_null(i) ? std::string("NULL") : row.text(i)) + "|";
                                             out += "\n";
                                         });
        EXPECT_TRUE(r.ok());
        return out;
    }
    // A PDF of `pages` pages at `folder/name`.
    std::string write_pdf(const fs::path& folder, const std::string& name, int pages) {
        std::vector<tb::docgen::PdfPageLayout> list(static_cast<std::size_t>(pages));
        // Every page carries its file's name and its number counted from 1, so the second page of
        // "Defence.pdf" reads "Defence.pdf page 2". The test that reads a merged bundle looks for
        // just such lines.
        for (int i = 0; i < pages; ++i) pdf_push_styled_line(list[i], 20, 20, 12, name + " page " + std::to_string(i + 1), false);
        auto r = tb::docgen::render_pdf_pages(name, list);
        EXPECT_TRUE(r.ok());
        fs::create_directories(folder);
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is therefore complete on disk before its path is handed to an import command.
        std::ofstream(folder / name, std::ios::binary) << r.value();
        return (folder / name).string();
    }
    // Every stored path the tool's rows for the matter name here, within
    // their stored JSON documents too.
    std::vector<std::string> paths_named(const std::string& tool_id, const std::string& matter_id) {
        // The paths come from the same reader that gathers a tool's work for travelling, not from
        // a list of columns kept here, so a path column added to a tool is covered without
        // touching this test. A failed read, or no work for the matter, answers an empty list.
        std::vector<std::string> out;
        auto db = state_->lock_db();
        auto work = tb::travel::read_matter_work(db.value().conn(), tool_id, matter_id);
        EXPECT_TRUE(work.ok());
        if (!work.ok() || !work.value()) return out;
        // Held in a std::function because a lambda cannot otherwise name itself to recurse. Arrays
        // are walked element by element and objects key by key; a bare value reached on its own is
        // passed over, since only its key says whether it is a path.
        std::function<void(const json&)> walk = [&](const json& v) {
            if (v.is_array())
                for (const auto& e : v) walk(e);
            if (!v.is_object()) return;
            for (const auto& [k, e] : v.items()) {
                // The length is checked before substr because size() - 5 is unsigned and would
                // wrap round for a shorter key, making substr throw. "scan_path" has nine
                // characters, and its last five are "_path", so it counts.
                const bool path = k == "file_path" || (k.size() > 5 && k.substr(k.size() - 5) == "_path");
                if (path && e.is_string() && !e.get<std::string>().empty()) out.push_back(e);
                else if (e.is_string() && k.size() > 5 && k.substr(k.size() - 5) == "_json") {
                    // A "_json" column holds its document as text, so it is parsed and walked like
                    // the rest. Parsing is told not to throw: text that does not read as JSON
                    // comes back as discarded and is passed over.
                    json nested = json::parse(e.get<std::string>(), nullptr, false);
                    if (!nested.is_discarded()) walk(nested);
                } else if (e.is_structured()) walk(e);
            }
        };
        // Only the matter's own rows under "tables" are walked. Rows the package carries because
        // others point at them stand apart, under "referenced".
        walk(json::parse(*work.value())["tables"]);
        return out;
    }
};

// All the tools are worked and handed off in the first installation before the second is opened,
// since opening it turns every later command towards the receiver. What must be compared is
// therefore kept in `sent`, in the same order as kTools.
TEST_F(MatterTravel, EveryToolsWorkArrivesWholeInAFreshInstallation) {
    sign_in_master();
    TempDir carried;
    // What the sender knew of one matter at the moment of its handoff. The receiver is asked by
    // the same matter_id, because a matter keeps its id when it travels into an installation that
    // does not hold it.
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
        // The document's bytes are given in the call as base64, so no file of that name has to lie
        // on disk. It gives each matter at least one document, whether or not the tool's sample
        // makes any.
        ok("upload_matter_file", {{"input", {{"matter_id", id}, {"source_path", "Attendance note.pdf"}}},
                                  {"content", {{"file_name", "Attendance note.pdf"},
                                               {"content_base64", tb::files::base64_encode("%PDF-1.4 note")}}}});
        // Answers and document names are read after the upload and before the handoff, so they
        // describe exactly what the package was made from.
        Sent s{id, answers_of(t, id), document_names(id), carried.path() / (t.tool_id + ".zip")};
        handoff(id, s.package);
        sent.push_back(std::move(s));
    }
    // Positions 18 and 19 are client-account and time-billing. Their figures are kept apart so
    // that the end of the test can check them one by one and show which total went wrong.
    const json money_a = ok("ca_get_detail", {{"matterId", sent[18].matter_id}});
    const json time_a = ok("trb_get_matter_wip", {{"matterId", sent[19].matter_id}});

    TempDir b;
    // A fatal assertion inside a helper only leaves the helper, not the test. The macro stops the
    // test here if the installation did not open; otherwise the commands below would still be put
    // to the sender, and comparing it with itself would prove nothing.
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    // Tools switched off here still take their work in.
    set_tool_switch("time-billing", "false");
    // The imports and the reading back below run with both switches off, so the two tools' answers
    // must match the sender's even then.
    set_tool_switch("court-bundle", "false");
    for (std::size_t i = 0; i < kTools.size(); ++i) {
        const ToolCase& t = kTools[i];
        SCOPED_TRACE(t.tool_id);
        json r = import(sent[i].package);
        EXPECT_EQ(r["action"], "created");
        EXPECT_GE(r["tools_imported"].get<int>(), 1);
        EXPECT_EQ(document_names(sent[i].matter_id), sent[i].documents);
        const auto here = answers_of(t, sent[i].matter_id);
        // The loop runs over the sender's answers and looks up the same command here. Both maps
        // are filled from the same `reads`, so at() finds its key, and the command's name is
        // printed with a mismatch.
        for (const auto& [command, answer] : sent[i].answers) EXPECT_EQ(here.at(command), answer) << command;
    }
    set_tool_switch("time-billing", "true");
    set_tool_switch("court-bundle", "true");
    // The money and the time, spelled out.
    const json money_b = ok("ca_get_detail", {{"matterId", sent[18].matter_id}});
    // Two zero balances would be equal as well, so the sender's is first shown to be above zero.
    // The unbilled minutes are held to the same condition further down.
    EXPECT_GT(money_a["balance_cents"].get<std::int64_t>(), 0);
    EXPECT_EQ(money_b["balance_cents"], money_a["balance_cents"]);
    EXPECT_EQ(money_b["transactions"].size(), money_a["transactions"].size());
    // The firm-wide bank account the money sits in is here too.
    std::set<std::string> accounts;
    for (const auto& a : ok("ca_list_bank_accounts")) accounts.insert(a["id"]);
    // A transaction names its account by id only, so it could arrive with the right amount and
    // still point at an account this installation does not list. The balance alone would not show
    // that.
    for (const auto& t : money_b["transactions"]) EXPECT_TRUE(accounts.count(t["bank_account_id"])) << t.dump();
    const json time_b = ok("trb_get_matter_wip", {{"matterId", sent[19].matter_id}});
    EXPECT_GT(time_a["unbilled_minutes"].get<std::int64_t>(), 0);
    for (const char* total : {"unbilled_minutes", "unbilled_fees_cents", "unbilled_total_cents", "billed_ytd_cents"})
        EXPECT_EQ(time_b[total], time_a[total]) << total;
}

// Each tool's documents, the files they name and the firm-wide rows they
// point at (a built-in template, the bank account, the fee earner) travel
// with the matter: the answers in the fresh installation are the sender's,
// every file a row names is inside the receiver's data folder, and the
// bundle's merged PDF is made there from the copies.
TEST_F(MatterTravel, DocumentsTheirFilesAndTheFirmsRowsArriveInAFreshFolder) {
    sign_in_master();
    TempDir carried;
    const fs::path picked = carried.path() / "picked";
    // Built-in templates are found by key and not by a fixed id. `key` is a LIKE pattern:
    // "simple_will" names one template, while "%advice%" may match several, and the ordering then
    // makes the choice the same on every run.
    auto template_id = [&](const std::string& table, const std::string& key) {
        return text("SELECT id FROM " + table + " WHERE is_system = 1 AND deleted_at IS NULL AND template_key LIKE '" +
                    key + "' ORDER BY template_key LIMIT 1");
    };
    // The fields the document commands used here have in common. The farm tool's command is also
    // given a `defect_id`, which its case adds to this object before the call.
    auto document_input = [&](const std::string& matter, const std::string& template_id) {
        return json{{"matter_id", matter}, {"template_id", template_id}, {"draft_html", nullptr},
                    {"actor_profile_id", "profile-master"}};
    };
    // `work` runs at the sender only, once the sample is loaded, and adds the rows this test is
    // about. `rows` is asked on both sides and must hold exactly one question mark, which rows_of
    // replaces with the quoted matter id.
    struct Case {
        ToolCase tool;
        std::function<void(const std::string&)> work;
        std::string rows;  // the count of the rows the work made, by SQL with ?matter
    };
    const std::vector<Case> cases = {
        {{"will-drafter", "will_estate_planning", "wd_load_sample_data", {"wd_get_detail", "wd_list_generated"}},
         [&](const std::string& m) {
             ok("wd_generate_document", {{"input", document_input(m, template_id("wd_templates", "simple_will"))}});
         },
         "SELECT COUNT(*) FROM wd_generated_documents WHERE matter_id = ?"},
        {{"family-law-separation", "family_law", "fls_load_sample_data", {"fls_get_detail", "fls_list_generated"}},
         [&](const std::string& m) {
             ok("fls_generate_document", {{"input", document_input(m, template_id("fls_templates", "%advice%"))}});
         },
         "SELECT COUNT(*) FROM fls_generated_documents WHERE matter_id = ?"},
        {{"agricultural-farm", "residential_purchase", "aft_load_sample_data", {"aft_get_detail", "aft_list_defects"}},
         [&](const std::string& m) {
             // The note is not tied to a particular defect, so `defect_id` is sent as null
             // alongside the common fields.
             json in = document_input(m, template_id("aft_templates", "partner_review_note"));
             in["defect_id"] = nullptr;
             ok("aft_generate_document", {{"input", in}});
         },
         "SELECT COUNT(*) FROM aft_generated_documents WHERE matter_id = ?"},
        {{"court-bundle", "litigation_general", "bundle_load_sample_data", {"bundle_get_detail"}},
         [&](const std::string& m) {
             // The sample's items without a file make way for two imported PDFs.
             json d = ok("bundle_get_detail", {{"matterId", m}});
             // The detail is edited in memory and saved back whole. An item is kept only if it
             // names a file; is_string is asked first because reading a null as text would throw.
             for (auto& bundle : d["bundles"])
                 for (auto& section : bundle["sections"]) {
                     json kept = json::array();
                     for (const auto& item : section["items"])
                         if (item["file_path"].is_string() && !item["file_path"].get<std::string>().empty())
                             kept.push_back(item);
                     section["items"] = kept;
                 }
             ok("bundle_save_detail", {{"detail", d}});
             // The two PDFs have different lengths, two pages and three, and go into different
             // sections. Both are filed among the matter's documents, which is what this case's
             // count of PDF files in matter_files relies on.
             for (const auto& [section, name, pages] :
                  {std::tuple{"plenary_summons", "Plenary Summons.pdf", 2}, std::tuple{"statement_of_claim", "Statement of Claim.pdf", 3}})
                 ok("bundle_import_files", {{"matterId", m}, {"sectionKey", section},
                                            {"paths", {write_pdf(picked, name, pages)}},
                                            {"archiveToDocumentRoom", true}, {"profileId", "profile-master"}});
             // The sender's bundle must itself be free of errors. The same check is made after the
             // import, and an error found there then comes from the journey and not from the way
             // the bundle was put together.
             json compliance = ok("bundle_evaluate_compliance", {{"matterId", m}});
             for (const auto& issue : compliance["issues"])
                 EXPECT_NE(issue["severity"], "error") << "where it was made: " << issue.dump();
         },
         "SELECT COUNT(*) FROM matter_files WHERE matter_id = ? AND file_name LIKE '%.pdf'"},
        {{"client-account", "residential_purchase", "ca_load_sample_data", {"ca_get_detail"}},
         [&](const std::string& m) {
             // The account is looked up by its default flag, so the receipt hangs from a firm-wide
             // row and not from one belonging to the matter. The amounts agree with each other:
             // 250000 cents with no VAT leaves 250000 net.
             json t = {{"id", ""}, {"matter_id", m}, {"bank_account_id", text("SELECT id FROM ca_bank_accounts WHERE is_default_client_account = 1")},
                       {"transaction_date", "2026-03-02"}, {"value_date", nullptr}, {"transaction_type", "receipt"},
                       {"category", "client_money"}, {"direction", "credit"}, {"amount_cents", 250000},
                       {"vat_amount_cents", 0}, {"net_amount_cents", 250000}, {"description", "Deposit from client"},
                       {"reference", nullptr}, {"payee_payer", "Aoife Byrne"}, {"status", "cleared"},
                       {"source_type", "manual"}, {"source_tool", "manual"}, {"source_ref", nullptr},
                       {"source_key", nullptr}, {"reconciliation_id", nullptr}, {"bank_statement_line_id", nullptr},
                       {"matched_transaction_id", nullptr}, {"assigned_profile_id", nullptr}, {"notes", nullptr},
                       {"sort_order", 0}, {"created_at", "2001-01-01T00:00:00Z"}, {"updated_at", "2001-01-01T00:00:00Z"}};
             // The sample may bring transactions of its own, so this case's count takes receipts
             // only, and the one made here guarantees at least one.
             ok("ca_create_transaction", {{"transaction", t}, {"actorProfileId", nullptr}});
         },
         "SELECT COUNT(*) FROM ca_transactions WHERE matter_id = ? AND transaction_type = 'receipt'"},
        {{"time-billing", "residential_purchase", "trb_load_sample_data",
          {"trb_get_detail", "trb_list_invoices", "trb_get_matter_wip"}},
         [&](const std::string& m) {
             const std::string entry = text("SELECT id FROM trb_time_entries WHERE matter_id = '" + m + "' LIMIT 1");
             // A null template_id leaves the choice of invoice template to the tool. The invoice
             // bills the one entry looked up above, so the work in progress read back on both
             // sides has a billed part too.
             ok("trb_generate_invoice", {{"input", {{"matter_id", m}, {"invoice_type", "standard"},
                                                     {"billing_period_from", nullptr}, {"billing_period_to", nullptr},
                                                     {"narrative_mode", "detailed"}, {"template_id", nullptr},
                                                     {"time_entry_ids", {entry}}, {"disbursement_ids", json::array()},
                                                     {"actor_profile_id", "profile-master"}}}});
         },
         "SELECT COUNT(*) FROM trb_invoices WHERE matter_id = ?"},
    };
    // As in the test before, with the number of rows the case's work left behind. That count is
    // compared on its own because the answers are stripped of their paths, and the rows should be
    // seen to arrive in full.
    struct Sent {
        std::string matter_id;
        std::map<std::string, json> answers;
        std::vector<std::string> documents;
        std::int64_t rows = 0;
        fs::path package;
    };
    // Where a file lies is each installation's own; that it lies inside the
    // receiver's folder is checked on its own below.
    auto without_paths = [](const json& v) {
        // The rule for what counts as a path key is the same as in paths_named. The two must stay
        // in step: a key dropped here but not looked at there would be neither compared nor
        // checked for its place.
        return without_keys(
            v, [](const std::string& k) { return k == "file_path" || (k.size() > 5 && k.substr(k.size() - 5) == "_path"); });
    };
    auto answers_without_paths = [&](const ToolCase& t, const std::string& m) {
        auto answers = answers_of(t, m);
        for (auto& [command, answer] : answers) answer = without_paths(answer);
        return answers;
    };
    // Only the first question mark is replaced, so "matter_id = ?" becomes "matter_id = 'abc'" for
    // a matter abc. A query without one would make replace throw, since find then answers npos,
    // which lies past the end of the text.
    auto rows_of = [&](const Case& c, const std::string& m) {
        std::string sql = c.rows;
        sql.replace(sql.find('?'), 1, "'" + m + "'");
        return count(sql);
    };
    std::vector<Sent> sent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool.tool_id);
        const std::string id = sample_matter(c.tool);
        c.work(id);
        Sent s{id, answers_without_paths(c.tool, id), document_names(id), rows_of(c, id),
               carried.path() / (c.tool.tool_id + ".zip")};
        // Shows that the case's work really made something. Otherwise zero rows on both sides
        // would pass as a successful journey.
        EXPECT_GT(s.rows, 0);
        handoff(id, s.package);
        sent.push_back(std::move(s));
    }

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    // Taken after the second installation is open, so it is the receiver's folder. Both this and
    // each path are made canonical before they are compared, because a temporary folder reached
    // through a symbolic link would otherwise seem to lie elsewhere.
    const fs::path data_here = fs::weakly_canonical(state_->data_dir());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.tool.tool_id);
        EXPECT_EQ(import(sent[i].package)["action"], "created");
        EXPECT_EQ(document_names(sent[i].matter_id), sent[i].documents);
        EXPECT_EQ(rows_of(c, sent[i].matter_id), sent[i].rows);
        const auto here = answers_without_paths(c.tool, sent[i].matter_id);
        for (const auto& [command, answer] : sent[i].answers) EXPECT_EQ(here.at(command), answer) << command;
        // Existing is not enough: the sender's files are still on disk in this test, so a row that
        // kept its old path would pass the first check. The second check, that the path lies
        // inside the receiver's folder, is the one that catches it.
        for (const auto& path : paths_named(c.tool.tool_id, sent[i].matter_id)) {
            EXPECT_TRUE(fs::is_regular_file(path)) << path;
            EXPECT_TRUE(tb::files::path_is_inside(data_here, fs::weakly_canonical(path))) << path;
        }
    }
    // The built-in templates the documents were made from are this installation's own.
    for (const char* table : {"wd_templates", "fls_templates", "aft_templates"})
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM (SELECT template_key FROM ") + table +
                        " WHERE is_system = 1 AND deleted_at IS NULL GROUP BY template_key HAVING COUNT(*) > 1)"),
                  0)
            << table;
    // The bundle is made here from the copies.
    const std::string bundle_matter = sent[3].matter_id;
    // Here sent[3] follows the order of `cases` above, where the court bundle is the fourth entry;
    // it has nothing to do with positions in kTools. A case inserted before it would move it.
    const json report = ok("bundle_evaluate_compliance", {{"matterId", bundle_matter}});
    for (const auto& issue : report["issues"]) EXPECT_NE(issue["severity"], "error") << issue.dump();
    const json merged = ok("bundle_export_document", {{"matterId", bundle_matter}, {"exportType", "bundle_pdf"}});
    // An assertion that stops the test, because the next line reads the path out of the answer.
    // The whole answer is printed to show what came back in its place.
    ASSERT_TRUE(merged.contains("path")) << merged.dump();
    EXPECT_TRUE(fs::is_regular_file(merged["path"].get<std::string>())) << merged.dump();
    // The fee earner is this installation's own, matched by profile.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT profile_id FROM trb_staff_members WHERE deleted_at IS NULL GROUP BY "
                    "profile_id HAVING COUNT(*) > 1)"),
              0);
    // The receipt sits in this installation's own default client account.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_accounts WHERE is_default_client_account = 1 AND deleted_at IS NULL"), 1);
}

// A bundle item filed among the matter's documents and one left where it
// was picked both travel: handed off, then the picked file and the first
// data folder gone, each item's file lies inside the receiver's data folder
// and the bundle merged there holds both documents.
TEST_F(MatterTravel, ABundleItemLeftWhereItWasPickedTravelsWithTheMatter) {
    // The sender gets a folder of its own here because the test deletes it later. The package goes
    // to `carried`, apart from both folders that are removed.
    TempDir a, picked, carried, b;
    ASSERT_NO_FATAL_FAILURE(open_installation(a.path()));
    sign_in_master();
    const std::string id = sample_matter(kTools[16]);
    json d = ok("bundle_get_detail", {{"matterId", id}});
    // Every section is emptied first, so the two PDFs imported below are the bundle's only items.
    // The count of two after the journey depends on this.
    for (auto& bundle : d["bundles"])
        for (auto& section : bundle["sections"]) section["items"] = json::array();
    ok("bundle_save_detail", {{"detail", d}});
    // The two imports differ in `archived`, which decides whether the file is filed among the
    // matter's documents or the item goes on naming the place it was picked from. The names are
    // also what the merged PDF is searched for.
    for (const auto& [section, name, archived] : {std::tuple{"plenary_summons", "Plenary Summons.pdf", true},
                                                  std::tuple{"statement_of_claim", "Defence.pdf", false}})
        ok("bundle_import_files", {{"matterId", id}, {"sectionKey", section}, {"paths", {write_pdf(picked.path(), name, 2)}},
                                   {"archiveToDocumentRoom", archived}, {"profileId", "profile-master"}});
    const std::string package = handoff(id, carried.path() / "bundle.zip");

    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    // The order matters. The receiver is opened first, so that the sender's folder is no longer
    // the one in use, and both folders go before the import, so that nothing can be fetched from
    // the old places while the package is read.
    fs::remove_all(picked.path());
    fs::remove_all(a.path());
    import(package);
    const fs::path data_here = fs::weakly_canonical(state_->data_dir());
    std::vector<std::string> items;
    const json here = ok("bundle_get_detail", {{"matterId", id}});
    for (const auto& bundle : here["bundles"])
        for (const auto& section : bundle["sections"])
            for (const auto& item : section["items"]) {
                items.push_back(item["title"]);
                // A null path is turned into an empty text, which is no regular file. The item
                // then fails the check with its contents printed, where reading the null as text
                // would have thrown.
                const std::string path = item["file_path"].is_string() ? item["file_path"].get<std::string>() : "";
                EXPECT_TRUE(fs::is_regular_file(path)) << item.dump();
                EXPECT_TRUE(tb::files::path_is_inside(data_here, fs::weakly_canonical(path))) << path;
            }
    EXPECT_EQ(items.size(), 2u);
    const json merged = ok("bundle_export_document", {{"matterId", id}, {"exportType", "bundle_pdf"}});
    ASSERT_TRUE(merged.contains("path")) << merged.dump();
    // The last page of each two-page document is looked for, so a merge that took only the first
    // pages, or only one of the documents, is caught.
    const std::string text = pdf_text(tb::files::read_file_whole(merged["path"].get<std::string>()).value());
    for (const char* page : {"Plenary Summons.pdf page 2", "Defence.pdf page 2"})
        EXPECT_NE(text.find(page), std::string::npos) << page << " in\n" << text;
}

// The receiver's own invoice of the same number and its running timer are
// never written over: the arriving invoice takes the receiver's next
// number, which the matter's activity records, and the arriving timer
// gives way to the one running here.
TEST_F(MatterTravel, AnotherMattersInvoiceNumberAndRunningTimerStayAsTheyAre) {
    sign_in_master();
    TempDir carried;
    // The sender's matter has both things that can clash at the receiver: an invoice whose number
    // may be taken, and a running timer.
    const std::string sent_id = billed_matter("Purchase of 4 Quay Street");
    start_timer(sent_id, "Reading the title");
    const std::string sent_number = text("SELECT invoice_number FROM trb_invoices WHERE matter_id = '" + sent_id + "'");
    // The sender's invoice list without its stamps, kept so that the arriving invoice can be
    // compared field by field and not by its number alone.
    const json sent_invoices = without_stamps(ok("trb_list_invoices", {{"matterId", sent_id}}));
    const std::string package = handoff(sent_id, carried.path() / "billing.zip");

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    const std::string own_id = billed_matter("Sale of 12 Mill Lane");
    // Both invoices come from the same sample and would look much alike. An amount of its own
    // marks the receiver's, so if the arriving invoice were written over it the figure 61500 would
    // be gone.
    exec("UPDATE trb_invoices SET gross_cents = 61500 WHERE matter_id = ?1", own_id);
    start_timer(own_id, "Drafting the contract");
    const std::string own_number = text("SELECT invoice_number FROM trb_invoices WHERE matter_id = '" + own_id + "'");
    // The clash is the point of the test. Both installations number their first invoice alike, and
    // if that ever ceased to hold the rest would pass without trying anything, so the test stops
    // here.
    ASSERT_EQ(own_number, sent_number);
    // Whole rows are kept, taken after the changed amount and the started timer, so that whatever
    // the import might touch in them shows up afterwards. The timers are read without regard to
    // matter, so an extra one would show too.
    const std::string own_invoice = row_text("trb_invoices", "matter_id = '" + own_id + "'");
    const std::string own_timer = row_text("trb_active_timers", "1");
    const std::string own_entries = row_text("trb_time_entries", "matter_id = '" + own_id + "'");

    // With no number left to give, the package is refused and the settings
    // still read.
    const auto next_sequence = count("SELECT invoice_next_sequence FROM trb_settings");
    // The sequence is set to the last number the program can give, as the expected message says.
    // The arriving invoice needs a new number because its own is taken, and there is none after
    // this one.
    exec("UPDATE trb_settings SET invoice_next_sequence = 2147483647");
    EXPECT_NE(fail("import_matter_handoff", {{"zipPath", package}, {"content", nullptr}})
                  .find("Invoice numbers have run out: none is left after 2147483647"),
              std::string::npos);
    EXPECT_EQ(ok("trb_get_settings")["invoice_next_sequence"], 2147483647);
    // The refusal must leave no invoice of the sent matter behind, although the shortage only
    // concerns the number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices WHERE matter_id = '" + sent_id + "'"), 0);
    // The earlier value is put back, so that the import below is given the number it would have
    // had without the detour.
    exec("UPDATE trb_settings SET invoice_next_sequence = ?1", next_sequence);

    import(package);
    EXPECT_EQ(row_text("trb_invoices", "matter_id = '" + own_id + "'"), own_invoice);
    EXPECT_EQ(row_text("trb_active_timers", "1"), own_timer);
    EXPECT_EQ(row_text("trb_time_entries", "matter_id = '" + own_id + "'"), own_entries);
    EXPECT_EQ(ok("trb_list_invoices", {{"matterId", own_id}})[0]["gross_cents"], 61500);
    // The last four characters of the number are its sequence. This installation has given out one
    // number, so if its own ends in 0001, the next has the same beginning and ends in 0002.
    const std::string next = own_number.substr(0, own_number.size() - 4) + "0002";
    json arrived = ok("trb_list_invoices", {{"matterId", sent_id}});
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0]["invoice_number"], next);
    // The sender's number is put back into a copy of what arrived, which lets the whole invoice be
    // compared at once: any other field that differs fails the test.
    json as_sent = without_stamps(arrived);
    as_sent[0]["invoice_number"] = sent_number;
    EXPECT_EQ(as_sent, sent_invoices) << "the invoice, its number aside";
    // The entry must still be marked as billed, and by the invoice under the id that invoice has
    // here. Otherwise the same time could be billed a second time.
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE matter_id = '" + sent_id + "' AND billed = 1 AND "
                    "invoice_id = '" + arrived[0]["id"].get<std::string>() + "'"),
              1);
    EXPECT_EQ(text("SELECT summary FROM matter_activity WHERE matter_id = '" + sent_id +
                   "' AND activity_type = 'value_renewed'"),
              "Invoice number " + sent_number + " is already used by another matter here; this matter's arrived as " + next);
    // Importing it again keeps the number it was given here.
    import(package);
    // A package imported again still carries the sender's number, which is still taken. Giving out
    // a further number at each import would change an invoice the user has already seen, so the
    // one given first must stay.
    EXPECT_EQ(ok("trb_list_invoices", {{"matterId", sent_id}})[0]["invoice_number"], next);
    EXPECT_EQ(row_text("trb_invoices", "matter_id = '" + own_id + "'"), own_invoice);
}

// The firm's own template travels with the documents made from it and is
// added where missing; a row pointing at a template that neither the package
// nor the receiver holds refuses the package, naming the row and the template.
TEST_F(MatterTravel, AFirmsOwnTemplateTravelsAndOneHeldNowhereIsNamed) {
    sign_in_master();
    TempDir carried;
    const std::string id = sample_matter(kTools[13]);
    // The firm's template shares its key with the built-in one but has its own id, title and
    // closing sentence and is not marked as a system row. A receiver that looked it up by key
    // alone would find the built-in template and lose the firm's text.
    exec("INSERT INTO wd_templates (id, template_key, category, doc_kind, title, source_type, body_template, is_system, "
         "created_at, updated_at) SELECT 'firm-simple-will', 'simple_will', category, doc_kind, 'Simple will (firm)', "
         "source_type, body_template || ' Prepared by the firm.', 0, created_at, updated_at FROM wd_templates WHERE "
         "template_key = 'simple_will' AND is_system = 1");
    ok("wd_generate_document", {{"input", {{"matter_id", id}, {"template_id", "firm-simple-will"}, {"draft_html", nullptr},
                                           {"actor_profile_id", "profile-master"}}}});
    const std::string package = handoff(id, carried.path() / "will.zip");
    const auto answers = answers_of(kTools[13], id);
    // Kept for the refusal below, which has to name the very row that points at the missing
    // template.
    const std::string document = text("SELECT id FROM wd_generated_documents WHERE matter_id = '" + id + "'");

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    // Written to a file of its own, so the package as sent remains for the import that must
    // succeed.
    const fs::path nowhere = crafted(
        package, "will-drafter",
        [&](json& work) {
            // Two changes are needed. The template is taken out of the rows the package carries
            // for others to point at, and the documents are given an id that the receiver does not
            // hold either; with only one of them the template might still be found.
            work["referenced"].erase("wd_templates");
            for (auto& row : work["tables"]["wd_generated_documents"]) row["template_id"] = "template-held-nowhere";
        },
        carried.path() / "nowhere.zip");
    EXPECT_EQ(fail("import_matter_handoff", {{"zipPath", nowhere.string()}, {"content", nullptr}}),
              "Validation error: The will-drafter work in this package cannot be used: its row " + document +
                  " of wd_generated_documents points at the row template-held-nowhere of wd_templates, which neither "
                  "the package nor this installation holds");
    // The matter itself must not stay behind either, although the fault lies in one tool's row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id = '" + id + "'"), 0);

    // Counted after the refused import and before the good one. The difference of one means that
    // the firm's template was added and the built-in ones were not added a second time.
    const std::int64_t templates = count("SELECT COUNT(*) FROM wd_templates");
    import(package);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_templates"), templates + 1);
    EXPECT_EQ(text("SELECT template_id FROM wd_generated_documents WHERE matter_id = '" + id + "'"), "firm-simple-will");
    EXPECT_EQ(text("SELECT title FROM wd_templates WHERE id = 'firm-simple-will'"), "Simple will (firm)");
    EXPECT_EQ(answers_of(kTools[13], id).at("wd_list_generated").size(), answers.at("wd_list_generated").size());
}

// A time entry whose id another matter's entry holds here arrives under a
// new one, and the invoice that bills it names it by that one.
TEST_F(MatterTravel, AnInvoiceNamesItsEntriesByTheIdsTheyArriveUnder) {
    sign_in_master();
    TempDir carried;
    const std::string id = billed_matter("Purchase of 8 Bridge Street");
    const std::string entry = text("SELECT id FROM trb_time_entries WHERE matter_id = '" + id + "'");
    const std::string package = handoff(id, carried.path() / "billing.zip");

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    const std::string other = billed_matter("Another matter here");
    // The clash is made by hand: another matter's entry takes the id that the arriving entry
    // carries.
    exec("UPDATE trb_time_entries SET id = ?1 WHERE matter_id = ?2", entry, other);
    // That matter's invoice names its entries inside a JSON list, which no foreign key follows, so
    // it is changed along with the entry to keep the receiver's own data in order.
    exec("UPDATE trb_invoices SET time_entry_ids_json = json_array(?1) WHERE matter_id = ?2", entry, other);
    import(package);
    const std::string arrived = text("SELECT id FROM trb_time_entries WHERE matter_id = '" + id + "'");
    EXPECT_NE(arrived, entry);
    // If the entry was sent as E and arrives as N, the list must read ["N"]. An id left as E would
    // make the arriving invoice bill the other matter's entry.
    EXPECT_EQ(text("SELECT time_entry_ids_json FROM trb_invoices WHERE matter_id = '" + id + "'"), "[\"" + arrived + "\"]");
    EXPECT_EQ(text("SELECT invoice_id FROM trb_time_entries WHERE id = '" + arrived + "'"),
              text("SELECT id FROM trb_invoices WHERE matter_id = '" + id + "'"));
    // The other side of the same rule: the row with the original id still belongs to the matter
    // that held it here.
    EXPECT_EQ(text("SELECT matter_id FROM trb_time_entries WHERE id = '" + entry + "'"), other);
}

// A row that a save through the tool would refuse refuses the whole
// package, with the check's own text, and nothing of it is written.
TEST_F(MatterTravel, ARowThatASaveWouldRefuseRefusesThePackage) {
    sign_in_master();
    TempDir carried;
    const std::string id = refused_rows::worked_matter(*state_, "Purchase of 3 Strand Road");
    const std::string package = handoff(id, carried.path() / "worked.zip");

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    // A matter with work of its own at the receiver, through which save_refusal puts the same
    // wrong value to the tool's save. The expected wording is thus taken from the tool itself and
    // need not be repeated in this test.
    const std::string here = refused_rows::worked_matter(*state_, "Another matter here");
    // Taken after that matter is made, so the counts include it and should stay the same through
    // the whole loop.
    const std::string before = refused_rows::counts(*state_);
    for (std::size_t i = 0; i < refused_rows::cases().size(); ++i) {
        const auto& c = refused_rows::cases()[i];
        SCOPED_TRACE(c.name);
        std::string row;
        // `row` is filled in while the package is being rewritten, since only then is it known
        // which row was changed. It is captured by reference and must not be read before this call
        // returns.
        const fs::path bad = crafted(
            package, c.tool_id, [&](json& work) { row = refused_rows::change_work(c, work); },
            carried.path() / ("bad-" + std::to_string(i) + ".zip"));
        EXPECT_EQ(fail("import_matter_handoff", {{"zipPath", bad.string()}, {"content", nullptr}}),
                  "Validation error: The " + c.tool_id + " work in this package cannot be used: its row " + row +
                      " of " + c.table + " is refused: " + refused_rows::save_refusal(*state_, c, here));
        // Checked after both the refused import and the refused save, so neither may have left a
        // row behind.
        EXPECT_EQ(refused_rows::counts(*state_), before);
        // The tool must still be able to list its time entries, which one unreadable value in the
        // table could prevent.
        EXPECT_TRUE(ok("trb_list_time_entries", {{"filter", json::object()}, {"viewerProfileId", nullptr},
                                                 {"viewerIsMaster", true}})
                        .is_array());
    }
    // The package as sent is taken.
    EXPECT_EQ(import(package)["action"], "created");
}

// A table whose tool declares no check of its own is held to its columns'
// types: a stored JSON text that does not read as JSON refuses the package.
TEST_F(MatterTravel, AStoredJsonTextThatDoesNotReadRefusesThePackage) {
    sign_in_master();
    TempDir carried;
    const ToolCase& statement = kTools[5];
    ASSERT_EQ(statement.tool_id, "closing-statement");
    const std::string id = sample_matter(statement);
    const std::string package = handoff(id, carried.path() / "statement.zip");
    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    // The text breaks off after the colon, so it is a valid string in the package but not valid
    // JSON in itself. In this table the row is named by the matter's id, which is why the expected
    // message contains `id`.
    const fs::path bad = crafted(
        package, "closing-statement", [](json& work) { work["tables"]["cs_matter_data"][0]["data_json"] = "{\"purchase\":"; },
        carried.path() / "bad.zip");
    EXPECT_EQ(fail("import_matter_handoff", {{"zipPath", bad.string()}, {"content", nullptr}}),
              "Validation error: The closing-statement work in this package cannot be used: its row " + id +
                  " of cs_matter_data is refused: Data json must be JSON text");
    // No matter was made in this installation, so the count over the whole table must be zero.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), 0);
}

// A package's row stamps (its created_at and the like) may be written as its
// sender wrote them: "Z" or another offset, a fraction or none. They are
// stored here in this program's own form, the moment each names, so that a
// log sorted by them stands in time order beside the rows made here.
TEST_F(MatterTravel, AnArrivingRowsStampsAreStoredInThisProgramsOwnForm) {
    sign_in_master();
    TempDir carried;
    const ToolCase& register_ = kTools[8];
    ASSERT_EQ(register_.tool_id, "undertakings-register");
    const std::string id = sample_matter(register_);
    struct Case {
        const char* notes;
        const char* sent;    // as it comes in the package
        const char* stored;  // as it is kept here
    };
    // The offset is taken off to reach UTC: 10:00:01+01:00 becomes 09:00:01, and 10:29:59+0030
    // becomes 09:59:59. A fraction is filled out to three digits, .5 to .500, and a stamp without
    // one gets none. The fourth case is already in the stored form and must come through
    // unchanged.
    const Case cases[] = {
        {"09:00:01 UTC, written an hour ahead", "2026-03-01T10:00:01+01:00", "2026-03-01T09:00:01+00:00"},
        {"10:00:00 UTC, no fraction", "2026-03-01T10:00:00Z", "2026-03-01T10:00:00+00:00"},
        {"10:00:00.5 UTC", "2026-03-01T10:00:00.5Z", "2026-03-01T10:00:00.500+00:00"},
        {"10:00:00.25 UTC, as this program writes it", "2026-03-01T10:00:00.250+00:00", "2026-03-01T10:00:00.250+00:00"},
        {"09:59:59 UTC, a space and no colon in the offset", "2026-03-01 10:29:59+0030", "2026-03-01T09:59:59+00:00"},
    };
    // The notes serve as the key by which a row is found again, in the package and at the
    // receiver. They must therefore differ from one another and contain no quotation mark, as they
    // go into a query as they stand.
    for (const Case& c : cases) ok("ur_log_chase", {{"matterId", id}, {"chaseType", "email"}, {"notes", c.notes}});
    const std::string package = handoff(id, carried.path() / "register.zip");
    const fs::path sent = crafted(
        package, "undertakings-register",
        [&](json& work) {
            // Rows that came with the sample match none of the notes and keep the stamps they were
            // sent with.
            for (json& row : work["tables"]["ur_chase_log"])
                for (const Case& c : cases)
                    if (row["notes"] == c.notes) row["created_at"] = c.sent;
        },
        carried.path() / "sent.zip");
    // The matter's own row too, which the matters list sorts by its last change.
    const fs::path sent_matter = carried.path() / "sent-matter.zip";
    {
        // A second pass over the package, since the matter's own row lies in matter.json and not
        // in the tool's work. The other entries are copied with their data unchanged.
        auto entries = tb::docgen::read_zip(tb::files::read_file_whole(sent).value(), tb::docgen::kHandoffZipLimits);
        ASSERT_TRUE(entries.ok());
        std::vector<tb::docgen::ZipDiskEntry> made;
        for (auto& e : entries.value()) {
            std::string data = e.data;
            if (e.name == "matter.json") {
                json bundle = json::parse(data);
                // The two stamps are given different moments, so a receiver that mixed up the two
                // columns, or wrote one of them into both, would be found out.
                bundle["matter"]["created_at"] = cases[1].sent;
                bundle["matter"]["updated_at"] = cases[0].sent;
                data = bundle.dump();
            }
            made.push_back({e.name, {}, data, false});
        }
        ASSERT_TRUE(tb::docgen::write_zip_file(sent_matter, made).ok());
    }

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    EXPECT_EQ(import(sent_matter)["action"], "created");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes);
        EXPECT_EQ(text(std::string("SELECT created_at FROM ur_chase_log WHERE notes = '") + c.notes + "'"), c.stored);
    }
    EXPECT_EQ(text("SELECT created_at || ' ' || updated_at FROM matters WHERE id = '" + id + "'"),
              std::string(cases[1].stored) + " " + cases[0].stored);
    std::vector<std::string> order;
    // Only rows with one of the test's notes are collected, so entries brought by the sample do
    // not disturb the expected order.
    for (const json& e : ok("ur_list_chase_log", {{"matterId", id}}))
        for (const Case& c : cases)
            if (e["notes"] == c.notes) order.push_back(c.notes);
    // Newest first. The stored form sorts as text in time order, because "." comes after "+":
    // 10:00:00.500 stands above 10:00:00. As sent, 10:00:01+01:00 would have sorted above them
    // all, though it names the earliest moment.
    EXPECT_EQ(order, (std::vector<std::string>{"10:00:00.5 UTC", "10:00:00.25 UTC, as this program writes it",
                                               "10:00:00 UTC, no fraction",
                                               "09:59:59 UTC, a space and no colon in the offset",
                                               "09:00:01 UTC, written an hour ahead"}));
}

// The copier reads what a column means from its name: every tool's columns
// that travel are named by its rule, and a column that breaks it is named.
TEST_F(MatterTravel, EveryToolsColumnsAreNamedAsTheCopierReadsThem) {
    // The lock is taken inside the lambda and let go when it returns; the exec calls between the
    // two uses need the database too. A failed check is reported here with its message and answers
    // an empty list.
    auto breaches = [&] {
        auto db = state_->lock_db();
        auto found = tb::travel::column_rule_breaches(db.value().conn());
        EXPECT_TRUE(found.ok()) << found.error().message();
        return found.ok() ? found.value() : std::vector<std::string>{};
    };
    // The tables as they are must keep the rule before it is broken on purpose. A new column that
    // travels under an unfitting name is reported by this line.
    EXPECT_EQ(breaches(), std::vector<std::string>{});
    // Each of the six added columns breaks a different part of the rule, either by a name that
    // hides what it holds or by a type that does not fit its name. The breaches are expected in
    // the order the columns are added.
    exec("ALTER TABLE trb_time_entries ADD COLUMN scan_folder TEXT");
    exec("ALTER TABLE trb_time_entries ADD COLUMN weight_id REAL");
    exec("ALTER TABLE trb_time_entries ADD COLUMN invoice TEXT REFERENCES trb_invoices(id)");
    exec("ALTER TABLE trb_time_entries ADD COLUMN receipt_path INTEGER");
    exec("ALTER TABLE trb_time_entries ADD COLUMN disbursement_ids TEXT");
    exec("ALTER TABLE trb_time_entries ADD COLUMN is_written_off TEXT");
    EXPECT_EQ(breaches(), (std::vector<std::string>{
                              "trb_time_entries.scan_folder: holds a file path but is not named *_path",
                              "trb_time_entries.weight_id: is named as a key but holds REAL",
                              "trb_time_entries.invoice: points at rows of trb_invoices but is not named id or *_id",
                              "trb_time_entries.receipt_path: is named as a file path but holds INTEGER",
                              "trb_time_entries.disbursement_ids: holds a list of keys but is not named *_ids_json",
                              "trb_time_entries.is_written_off: is named as a flag but holds TEXT",
                          }));
}

// A folder with a default client account of its own keeps it the one
// default; an arriving account of the same number is this folder's own.
TEST_F(MatterTravel, TheReceiversDefaultClientAccountStaysTheOnlyDefault) {
    struct Case {
        std::string sent_number;  // the sender's default account's number
        bool added;               // the sender's account is added beside the receiver's
    };
    // In the first round the sender's account has no number, so there is nothing to match it by
    // and it is added. In the second it has the receiver's number and must be taken for the same
    // account, with no row added.
    for (const Case& c : {Case{"", true}, Case{"41234567", false}}) {
        SCOPED_TRACE(c.sent_number);
        TempDir a;
        ASSERT_NO_FATAL_FAILURE(open_installation(a.path()));
        sign_in_master();
        // NULLIF turns the empty text of the first round into NULL, so the account has no number
        // at all and not an empty one.
        exec("UPDATE ca_bank_accounts SET account_number = NULLIF(?1, ''), name = 'Office client account' WHERE "
             "is_default_client_account = 1",
             c.sent_number);
        const ToolCase& money = kTools[18];
        const std::string id = sample_matter(money);
        const json sent = without_stamps(ok("ca_get_detail", {{"matterId", id}}));
        const std::string package = handoff(id, a.path() / "money.zip");

        TempDir b;
        ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
        sign_in_master();
        // The receiver's account is the same in both rounds; whether the numbers match depends on
        // the sender alone.
        exec("UPDATE ca_bank_accounts SET account_number = '41234567', name = 'Receiving client account' WHERE "
             "is_default_client_account = 1");
        const std::string own_default = text("SELECT id FROM ca_bank_accounts WHERE is_default_client_account = 1");
        const std::int64_t accounts = count("SELECT COUNT(*) FROM ca_bank_accounts");
        import(package);
        // group_concat joins the ids of all default accounts, so a second default would give
        // "first,second" and fail, as would another account having taken the place of the first.
        EXPECT_EQ(text("SELECT group_concat(id) FROM ca_bank_accounts WHERE is_default_client_account = 1"), own_default);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_accounts"), accounts + (c.added ? 1 : 0));
        const json here = ok("ca_get_detail", {{"matterId", id}});
        EXPECT_EQ(here["balance_cents"], sent["balance_cents"]);
        // The transactions must sit in the right account: in the receiver's own default when the
        // numbers matched, and in another one, the account that came along, when it was added.
        for (const auto& t : here["transactions"])
            EXPECT_EQ(t["bank_account_id"] == own_default, !c.added) << t.dump();
    }
}

// One pair of packages from the same matter serves the whole test. `first` is made before the
// title changes and `second` after it, so the receiver, having taken the second, must treat the
// first as out of date.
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
    // The same version again is not refused: it is answered as an update, and the rows are
    // replaced or kept but not added to. The count and the answers below hold it to that.
    EXPECT_EQ(import(second)["action"], "updated");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines WHERE matter_id = '" + id + "'"), rows) << "nothing doubled";
    EXPECT_EQ(answers_of(diary, id), answers);

    // The first package is older than what is here now.
    const std::string version_here = text("SELECT sync_version FROM matters WHERE id = '" + id + "'");
    // Title, version and the deadlines' ids, titles and change stamps in one text, so that even a
    // rewrite that left the same values under a new stamp would show.
    auto before = [&] {
        return text("SELECT title || sync_version FROM matters WHERE id = '" + id + "'") +
               text("SELECT group_concat(id || title || updated_at) FROM dd_deadlines WHERE matter_id = '" + id + "'");
    };
    const std::string footprint = before();
    // The message is searched for its fixed parts and for the version held here. The package's own
    // version is not looked up, only that the message gives one.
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
    // The ids are chosen here so that the gifts can be told apart afterwards. They hang from the
    // matter by `source_matter_id`, not by a column called matter_id, so the travelling work has
    // to find them by that link.
    for (const char* gift : {"gift-kept", "gift-withdrawn"})
        ok("it_add_gift", {{"entry",
                            {{"id", gift}, {"profile_id", "profile-master"}, {"donor_name", "Pádraig Ó Sé"},
                             {"beneficiary_name", "Orla"}, {"gift_date", "2021-06-01"}, {"value", 4000.0},
                             {"small_gift_exemption_applied", false}, {"source_matter_id", id},
                             {"created_at", "x"}, {"updated_at", "x"}}}});
    const std::string first = handoff(id, carried.path() / "first.zip");
    ok("it_delete_gift", {{"giftId", "gift-withdrawn"}});
    // The matter itself is changed after the deletion, so that the second package counts as newer
    // than the first.
    ok("update_matter", {{"input", {{"id", id}, {"internal_notes", "Gift to Orla withdrawn"}}}});
    const std::string second = handoff(id, carried.path() / "second.zip");

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    // The ids are sorted in an inner query, because group_concat joins rows in the order it meets
    // them. The expected text can then be written out: "gift-kept,gift-withdrawn".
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
    // A matter made in the ordinary way supplies a complete row. Each case then spoils one field
    // of it, so nothing else in the package can be the cause of the refusal.
    json m = create_simple("Plain title");
    const std::string id = m["id"];
    ok("delete_matter", {{"id", id}});  // so that only the texts stand in the way
    struct Case {
        std::string field, value, error;
    };
    // Three control characters are tried, among them 0x7f, which lies above the printable
    // characters and is missed by a check for values below 0x20 alone. The long title has 1001
    // characters, one more than the limit.
    const std::vector<Case> cases = {
        {"title", std::string("FORGED\x01TITLE"), "Validation error: Title must not contain control characters"},
        {"title", std::string(1001, 'x'), "Validation error: Title must be at most 1,000 characters"},
        {"reference", std::string("REF\x1b[2J"), "Validation error: Reference must not contain control characters"},
        {"client_name", std::string("Ann\x7f"), "Validation error: Client name must not contain control characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        json bundle = {{"matter", m}};
        // The id is one this installation does not hold, so the package would make a new matter,
        // and the count at the end of the loop can look for it by name.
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
    // The tool's entry here is its bare data, without the "tables" of the present form. It has to
    // be taken as it is and kept as the tool's stored data.
    ASSERT_TRUE(tb::docgen::write_zip_file(pkg, {{"matter.json", {}, bundle.dump(), false},
                                                 {"tool-data/closing-statement.json", {}, R"({"price":412345})", false}})
                    .ok());
    EXPECT_EQ(import(pkg)["tools_imported"], 1);
    // Compared as text and not as parsed JSON, so the data must come back character for character.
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
    // One undertaking is enough for the clash; the others of the sample arrive alongside it under
    // ids that are not taken.
    const std::string some_id = text("SELECT id FROM ur_undertakings WHERE matter_id = '" + id + "' LIMIT 1");

    // B already holds a matter whose undertaking carries that id.
    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    const std::string other = sample_matter(register_case);
    // The row is picked in a subquery, so that just one of the other matter's undertakings takes
    // the id. Changing them all would break the key.
    exec("UPDATE ur_undertakings SET id = ?1 WHERE id = (SELECT id FROM ur_undertakings WHERE matter_id = ?2 LIMIT 1)",
         some_id, other);
    // The title is read together with the matter's id. Both matters come from the same sample and
    // may have the same titles, so the matter's id is what shows a row that was taken over.
    const std::string theirs = text("SELECT title || matter_id FROM ur_undertakings WHERE id = '" + some_id + "'");

    import(package);
    EXPECT_EQ(text("SELECT title || matter_id FROM ur_undertakings WHERE id = '" + some_id + "'"), theirs);
    auto here = answers_of(register_case, id);
    EXPECT_EQ(here.at("ur_list_for_matter").size(), answers.at("ur_list_for_matter").size());
    // Counted in the table as well as through the tool. An undertaking dropped because its id was
    // taken would leave the matter one short.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_undertakings WHERE matter_id = '" + id + "'"),
              static_cast<std::int64_t>(answers.at("ur_list_for_matter").size()));
}

// A unique value another matter's row holds here that the tool gives no
// way to renew refuses the package, naming the row and the value, and
// nothing of it is written.
TEST_F(MatterTravel, AUniqueValueThatCannotBeRenewedRefusesThePackage) {
    sign_in_master();
    TempDir carried;
    const ToolCase& register_case = kTools[8];
    const std::string id = sample_matter(register_case);
    const std::string package = handoff(id, carried.path() / "register.zip");

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    // The receiver loads the same sample, so its undertakings have the same titles as the arriving
    // ones. That is harmless until the index below makes titles unique.
    const std::string other = sample_matter(register_case);
    // This installation holds its undertakings' titles unique.
    exec("CREATE UNIQUE INDEX test_ur_title ON ur_undertakings (title) WHERE deleted_at IS NULL");
    // The number and the ids together, so a row that was exchanged for another would show even
    // though the count stayed the same.
    const std::string before = text("SELECT COUNT(*) || '/' || group_concat(id) FROM ur_undertakings");
    // Only the fixed parts of the message are looked for, because the row that meets the index
    // first, and so its id and title, is not settled by this test.
    const std::string refused = fail("import_matter_handoff", {{"zipPath", package}, {"content", nullptr}});
    EXPECT_NE(refused.find("Validation error: The undertakings-register work in this package cannot be used: its row "),
              std::string::npos)
        << refused;
    EXPECT_NE(refused.find(" of ur_undertakings holds Title "), std::string::npos) << refused;
    EXPECT_NE(refused.find(", which another row here already holds"), std::string::npos) << refused;
    EXPECT_EQ(text("SELECT COUNT(*) || '/' || group_concat(id) FROM ur_undertakings"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id = '" + id + "'"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM ur_undertakings WHERE matter_id = '" + other + "'"), 0);
}

// The attachment holds the id of a document row, and that id belongs to the installation that
// filed the document. It has to be pointed anew at the receiver's row for the same document.
TEST_F(MatterTravel, AnAttachmentPointsAtTheMattersDocumentHere) {
    sign_in_master();
    TempDir carried;
    const ToolCase& register_case = kTools[8];
    const std::string id = sample_matter(register_case);
    const fs::path scan = carried.path() / "Undertaking letter.pdf";
    std::ofstream(scan) << "%PDF-1.4 undertaking";
    const std::string undertaking = text("SELECT id FROM ur_undertakings WHERE matter_id = '" + id + "' LIMIT 1");
    // The file is also filed among the matter's documents, which is what gives the attachment a
    // document row to point at.
    ok("ur_attach_file", {{"matterId", id}, {"sourcePath", scan.string()}, {"undertakingId", undertaking},
                          {"notes", nullptr}, {"archiveToDocumentRoom", true}, {"profileId", nullptr}});
    const std::string package = handoff(id, carried.path() / "register.zip");

    TempDir b;
    ASSERT_NO_FATAL_FAILURE(open_installation(b.path()));
    sign_in_master();
    import(package);
    json attached = ok("ur_list_attachments", {{"matterId", id}});
    ASSERT_EQ(attached.size(), 1u);
    // The expected id is found by the document's name within the matter, taking the current
    // version, and is compared with what the attachment names.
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
    // A property that really exists at the receiver, so the foreign key alone would accept it.
    // Only a check that the parent row belongs to the arriving matter can refuse the folio.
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
            // With no folios in the sample the loop below would change nothing, and the package
            // would be imported as a good one, so the test makes sure there are some.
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
    // The folios are counted over the whole table, so one that was hung from the other matter's
    // property would show, although it would not belong to the arriving matter.
    EXPECT_EQ(text("SELECT COUNT(*) FROM pra_folios"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id = '" + id + "'"), 0) << "nothing of the package stays";
}

}  // namespace
}  // namespace tbtest
