// Invoice exports through the dispatcher: the PDF read back with qpdf, the
// Word and Excel files unzipped, all showing the same figures; the bundle's
// entries with the manifest last; the paths each export keeps on its
// invoice; and the ids and formats refused before any path is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include "docgen/docgen_test_util.hpp"
#include "modules/time_billing/db/seeds.hpp"
#include "records/settings/exports_folder.hpp"
#include "support/pdf_text.hpp"
#include "time_billing/trb_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
std::string zip_entry(const std::string& zip, const std::string& name) { return tb::docgen::testing::entry(zip, name); }
using tb::docgen::testing::entry_names;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TrbExport : public TrbFixture {
protected:
    void SetUp() override {
        TrbFixture::SetUp();
        if (HasFatalFailure()) return;
        exec("UPDATE matters SET client_name = 'Aoife Brennan', reference = 'QS-101' WHERE id = ?1", purchase_);
        save_entry(entry("a", purchase_, master_staff_, 60, 25000, 25000));
        json e = entry("b", purchase_, master_staff_, 30, 25000, 12345);
        e["description"] = "Drafting contract";
        save_entry(e);
        json d = disbursement("d", purchase_);
        d["amount_cents"] = 1235;
        ok("trb_save_disbursement", {{"disbursement", d}, {"actorProfileId", nullptr}});
        invoice_ = ok("trb_generate_invoice", {{"input",
                                                 {{"matter_id", purchase_},
                                                  {"invoice_type", "standard"},
                                                  {"narrative_mode", "detailed"},
                                                  {"time_entry_ids", {"a", "b"}},
                                                  {"disbursement_ids", {"d"}}}}});
    }
    tb::Answer export_as(const json& id, const std::string& format, json out = nullptr) {
        return call("trb_export_invoice", {{"invoiceId", id}, {"format", format}, {"outputPath", out}});
    }
    json invoice_;
};

TEST_F(TrbExport, EachFormatShowsTheNumberAndTheFigures) {
    // 37345 net, VAT 8589 (85.8935 rounded), disbursement 1235: gross 47169.
    EXPECT_EQ(invoice_["gross_cents"], 47169);
    const std::string id = invoice_["id"];
    clock_.advance(std::chrono::seconds{1});  // a save now would stamp a later time
    auto pdf = export_as(id, "pdf");
    ASSERT_TRUE(pdf.ok) << pdf.error_text();
    const json r = json::parse(pdf.json);
    const std::string path = r["path"];
    EXPECT_EQ(fs::path(path).filename(), "Invoice_INV_2026_0001.pdf");
    EXPECT_EQ(r["files"], json::array({path}));
    const std::string shown = pdf_text(slurp(path));
    for (const std::string want : {"INV-2026-0001", "Purchase of 4 Quay St (QS-101)", "Aoife Brennan",
                                   "Drafting contract", "Land Registry search", "\u20AC373.45", "\u20AC85.89",
                                   "\u20AC12.35", "\u20AC471.69", "VAT @ 23%", "05/03/2026", "Exported from Tollbrae \u00B7 tool: time-billing"})
        EXPECT_NE(shown.find(want), std::string::npos) << want << "\n" << shown;
    // With no folder chosen anywhere, the file goes to the export folder every
    // tool uses, never into the data folder's own files.
    EXPECT_EQ(fs::path(path).parent_path().parent_path(), fs::path(tb::exports::documents_folder().value()));
    EXPECT_FALSE(fs::exists(dir_.path() / "exports"));

    const json docx = ok("trb_export_invoice", {{"invoiceId", id}, {"format", "docx"}, {"outputPath", nullptr}});
    const std::string body = zip_entry(slurp(docx["path"]), "word/document.xml");
    for (const std::string want : {"INV-2026-0001", "Total due: \u20AC471.69", "VAT @ 23%: \u20AC85.89", "Aoife Brennan"})
        EXPECT_NE(body.find(want), std::string::npos) << want;

    const std::string out = (outside_.path() / "chosen").string();
    const json xlsx = ok("trb_export_invoice", {{"invoiceId", id}, {"format", "xlsx"}, {"outputPath", out}});
    EXPECT_EQ(fs::path(xlsx["path"].get<std::string>()).parent_path(), fs::path(out));
    const std::string book = slurp(xlsx["path"]);
    const std::string strings = zip_entry(book, "xl/sharedStrings.xml");
    const std::string sheet = zip_entry(book, "xl/worksheets/sheet1.xml");
    EXPECT_NE(strings.find("INV-2026-0001"), std::string::npos);
    EXPECT_NE(strings.find("Total due"), std::string::npos);
    EXPECT_NE(sheet.find("<v>471.69</v>"), std::string::npos);
    EXPECT_NE(sheet.find("<v>85.89</v>"), std::string::npos);
    // The invoice is as it was: an export fills none of its output paths
    // (they are the caller's to save) and is no edit of it.
    const json after = ok("trb_get_invoice", {{"invoiceId", id}});
    EXPECT_EQ(after, invoice_);
    for (const char* key : {"output_docx_path", "output_pdf_path", "output_xlsx_path"})
        EXPECT_NULL_MEMBER(after, key) << key;

    // Each export's audit line names who exported it: the profile signed
    // in, and no one while nobody is.
    const auto exported_by = [&] {
        return text("SELECT actor_profile_id FROM trb_audit_log WHERE action = 'invoice_exported' ORDER BY rowid DESC "
                    "LIMIT 1");
    };
    EXPECT_EQ(exported_by(), "profile-master");
    exec("UPDATE trb_settings SET restrict_reports_by_profile = 0");  // so that nobody signed in may export
    tb::session::sign_out(*state_);
    ok("trb_export_invoice", {{"invoiceId", id}, {"format", "pdf"}, {"outputPath", nullptr}});
    EXPECT_EQ(exported_by(), "<null>");
}

// A folder the caller chose may hold the user's own files: none is replaced,
// the export goes beside it and the invoice is left as it was. The
// program's own files and a path with a NUL are refused.
// An invoice goes out headed with the firm's name and address; with the
// settings record unreadable it is refused in the reader's words, and no
// file is left, rather than printed without them.
TEST_F(TrbExport, AnInvoiceIsRefusedWhenTheFirmsDetailsCannotBeRead) {
    exec("UPDATE settings SET data_json = '{' WHERE id = 'default'");
    const std::string id = invoice_["id"];
    const fs::path out = outside_.path() / "refused";
    fs::create_directories(out);
    for (const std::string format : {"pdf", "docx", "xlsx"}) {
        auto r = export_as(id, format, out.string());
        EXPECT_FALSE(r.ok) << format;
        EXPECT_NE(r.error_text().find("EOF while parsing"), std::string::npos) << format << ": " << r.error_text();
    }
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_EQ(text("SELECT COALESCE(output_pdf_path, '') FROM trb_invoices WHERE id = ?1", id), "");
}

// A matter with no invoice still needs the settings for its folder: with
// the record unreadable the bundle is refused in the reader's words, not
// written to a folder chosen without the firm's.
TEST_F(TrbExport, AnEmptyBundleIsRefusedWhenTheSettingsCannotBeRead) {
    const std::string bare = new_matter("Probate of J Walsh", "profile-master", "probate_administration");
    exec("UPDATE settings SET data_json = '{' WHERE id = 'default'");
    auto r = call("trb_export_bundle", {{"matterId", bare}});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error_text().find("EOF while parsing"), std::string::npos) << r.error_text();
    // Other tests of this run may leave their own bundles under the shared
    // home folder, so only a bundle in this matter's folder (named by its id)
    // counts.
    for (const fs::path& root : {dir_.path(), fs::path(std::getenv("HOME"))})
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            const bool bundle = e.path().filename().string().rfind("Billing_Bundle_", 0) == 0;
            EXPECT_FALSE(bundle && e.path().string().find(bare) != std::string::npos) << e.path();
        }
}

TEST_F(TrbExport, AChosenFolderKeepsTheFilesInIt) {
    const std::string id = invoice_["id"];
    const fs::path chosen = outside_.path() / "chosen";
    fs::create_directories(chosen);
    std::ofstream(chosen / "Invoice_INV_2026_0001.pdf") << "the user's own";
    auto pdf = export_as(id, "pdf", chosen.string());
    ASSERT_TRUE(pdf.ok) << pdf.error_text();
    const std::string path = json::parse(pdf.json)["path"];
    EXPECT_EQ(path, (chosen / "Invoice_INV_2026_0001 (2).pdf").string());
    EXPECT_EQ(slurp((chosen / "Invoice_INV_2026_0001.pdf").string()), "the user's own");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices WHERE output_pdf_path IS NULL"), 1);
    for (const auto& [out, error] : std::vector<std::pair<std::string, std::string>>{
             {(state_->data_dir() / "tollbrae.db").string(),
              "Validation error: Not allowed: " + (state_->data_dir() / "tollbrae.db").string() +
                  " is one of the program's own files"},
             {chosen.string() + std::string(1, '\0') + "x", "Validation error: Invalid path: it contains a control character"},
         }) {
        auto r = export_as(id, "pdf", out);
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.error_text(), error);
    }
}

// A fresh folder's built-in templates each have their body, line for line,
// rows stored empty are filled when the defaults are seeded again, and an
// invoice made with each prints the VAT rate beside the VAT amount and the
// firm's VAT number, whether or not its body names the rate.
TEST_F(TrbExport, EveryBuiltInTemplateHasItsBodyAndItsInvoicePrintsTheRate) {
    auto bodies = [&] {
        std::map<std::string, json> out;
        for (const auto& t : ok("trb_list_templates", {{"profileId", nullptr}}))
            if (t["is_system"] == true) out[t["template_key"]] = t;
        return out;
    };
    const std::vector<std::string> keys{"invoice_standard", "fee_note_detailed", "fee_note_summarised",
                                        "interim_bill",     "final_bill",        "credit_note"};
    const std::map<std::string, std::vector<std::string>> lines{
        {"invoice_standard",
         {"INVOICE", "", "{{firm_name}}", "{{address_line1}}", "{{city}}, {{county}} {{eircode}}", "",
          "Date: {{date}}", "Invoice No: {{invoice_number}}", "", "To: {{client_name}}",
          "Re: {{matter_reference}} \u2014 {{matter_title}}", "", "{{narrative_text}}", "",
          "Professional fees: {{net_fees}}", "Disbursements: {{disbursements_total}}",
          "VAT ({{vat_rate}}%): {{vat_amount}}", "", "Total due: {{gross_total}}", "",
          "Payment terms: {{payment_terms_days}} days", "", "{{disclaimer}}"}},
        {"fee_note_detailed",
         {"FEE NOTE", "", "{{firm_name}}", "", "Date: {{date}}", "Re: {{matter_reference}} \u2014 {{client_name}}", "",
          "{{narrative_text}}", "", "Total professional fees: {{net_fees}}", "", "{{disclaimer}}"}},
        {"fee_note_summarised",
         {"FEE NOTE (SUMMARISED)", "", "{{firm_name}}", "", "Date: {{date}}", "Re: {{matter_reference}}", "",
          "We refer to our professional services in the above matter.", "", "{{narrative_text}}", "",
          "Total: {{net_fees}}", "", "{{disclaimer}}"}},
        {"interim_bill",
         {"INTERIM BILL", "", "{{firm_name}}", "", "Invoice No: {{invoice_number}}", "Date: {{date}}", "",
          "Client: {{client_name}}", "Matter: {{matter_reference}}", "",
          "Period: {{billing_period_from}} to {{billing_period_to}}", "", "{{narrative_text}}", "",
          "Fees: {{net_fees}}", "Disbursements: {{disbursements_total}}", "VAT: {{vat_amount}}",
          "Total: {{gross_total}}", "", "{{disclaimer}}"}},
        {"final_bill",
         {"FINAL BILL", "", "{{firm_name}}", "", "Invoice No: {{invoice_number}}", "Date: {{date}}", "",
          "Client: {{client_name}}", "Matter: {{matter_reference}} \u2014 {{matter_title}}", "",
          "This is our final account in the above matter.", "", "{{narrative_text}}", "",
          "Professional fees: {{net_fees}}", "Disbursements: {{disbursements_total}}", "VAT: {{vat_amount}}",
          "Total due: {{gross_total}}", "", "{{disclaimer}}"}},
        {"credit_note",
         {"CREDIT NOTE", "", "{{firm_name}}", "", "Credit Note No: {{invoice_number}}", "Date: {{date}}", "",
          "Client: {{client_name}}", "Re: {{matter_reference}}", "", "{{narrative_text}}", "",
          "Credit amount: {{gross_total}}", "", "{{disclaimer}}"}},
    };
    auto fresh = bodies();
    for (const auto& k : keys) {
        ASSERT_TRUE(fresh.count(k)) << k;
        std::string want;
        for (std::size_t i = 0; i < lines.at(k).size(); ++i) want += (i ? "\n" : "") + lines.at(k)[i];
        EXPECT_EQ(fresh[k]["body_template"], want) << k;
    }
    exec("UPDATE trb_templates SET body_template = '' WHERE is_system = 1 AND template_key <> 'custom_blank'");
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(tb::billing::seed_time_billing(db.value().conn()).ok());
    }
    auto refilled = bodies();
    for (const auto& k : keys) EXPECT_EQ(refilled[k]["body_template"], fresh[k]["body_template"]) << k;

    json settings = ok("trb_get_settings", json::object());
    settings["vat_registration_number"] = "IE1234567T";
    ok("trb_save_settings", {{"settings", settings}});
    const std::map<std::string, std::string> types{{"invoice_standard", "standard"}, {"fee_note_detailed", "fee_note"},
                                                   {"fee_note_summarised", "fee_note"}, {"interim_bill", "interim"},
                                                   {"final_bill", "final"},           {"credit_note", "credit"}};
    int n = 0;
    for (const auto& k : keys) {
        json e = entry("t" + std::to_string(n++), purchase_, master_staff_, 60, 25000, 10000);
        save_entry(e);
        const json inv = ok("trb_generate_invoice", {{"input",
                                                       {{"matter_id", purchase_},
                                                        {"invoice_type", types.at(k)},
                                                        {"narrative_mode", "detailed"},
                                                        {"time_entry_ids", {e["id"]}},
                                                        {"disbursement_ids", json::array()},
                                                        {"template_id", refilled[k]["id"]}}}});
        const json pdf = ok("trb_export_invoice", {{"invoiceId", inv["id"]}, {"format", "pdf"}, {"outputPath", nullptr}});
        const std::string shown = pdf_text(slurp(pdf["path"]));
        for (const std::string want : {"VAT @ 23%", "\u20AC23.00", "VAT No. IE1234567T"})
            EXPECT_NE(shown.find(want), std::string::npos) << k << ": " << want << "\n" << shown;
    }
}

// Time whose cents add past the 64-bit range is billed at the range's end:
// the fees, the total and the narrative's block fee each print that figure in
// the PDF and the Word file alike, never one wrapped round below zero.
TEST_F(TrbExport, FeesPastTheCentsRangePrintAtItsEnd) {
    for (const char* id : {"h1", "h2"}) save_entry(entry(id, purchase_, master_staff_, 60, 25000, 9'000'000'000'000'000'000));
    const json inv = ok("trb_generate_invoice", {{"input",
                                                   {{"matter_id", purchase_},
                                                    {"invoice_type", "standard"},
                                                    {"narrative_mode", "block"},
                                                    {"time_entry_ids", {"h1", "h2"}},
                                                    {"disbursement_ids", json::array()}}}});
    const std::string pdf = pdf_text(slurp(ok("trb_export_invoice", {{"invoiceId", inv["id"]},
                                                                    {"format", "pdf"},
                                                                    {"outputPath", nullptr}})["path"]));
    const std::string docx = zip_entry(slurp(ok("trb_export_invoice", {{"invoiceId", inv["id"]},
                                                                       {"format", "docx"},
                                                                       {"outputPath", nullptr}})["path"]),
                                       "word/document.xml");
    for (const auto& [name, shown] : std::map<std::string, std::string>{{"pdf", pdf}, {"docx", docx}}) {
        for (const std::string want : {"\u20AC92,233,720,368,547,758.07", "block fee EUR 92233720368547758.07"})
            EXPECT_NE(shown.find(want), std::string::npos) << name << ": " << want << "\n" << shown;
        EXPECT_EQ(shown.find("\u2212"), std::string::npos) << name << ": no figure is below zero\n" << shown;
    }
}

TEST_F(TrbExport, TheBundleHoldsTheMattersInvoicesWithTheManifestLast) {
    const json r = ok("trb_export_bundle", {{"matterId", purchase_}});
    const std::string zip = slurp(r["path"]);
    const std::vector<std::string> names{"Invoice_INV_2026_0001.pdf", "Invoice_INV_2026_0001.docx",
                                         "Invoice_INV_2026_0001.xlsx", "manifest.json"};
    EXPECT_EQ(entry_names(zip), names);
    EXPECT_EQ(r["files"], json(names));
    EXPECT_NE(pdf_text(zip_entry(zip, "Invoice_INV_2026_0001.pdf")).find("\u20AC471.69"), std::string::npos);
    const json manifest = json::parse(zip_entry(zip, "manifest.json"));
    EXPECT_EQ(manifest["tool"], "time-billing");
    EXPECT_EQ(manifest["matter_id"], purchase_);
}

// Exported again into the program's own folder, an invoice or the bundle
// replaces the earlier file and answers the same path, with no numbered
// copy left beside it.
TEST_F(TrbExport, ExportedAgainItReplacesTheFileAndAnswersTheSamePath) {
    const std::vector<std::pair<std::string, json>> cases{
        {"trb_export_invoice", {{"invoiceId", invoice_["id"]}, {"format", "xlsx"}, {"outputPath", nullptr}}},
        {"trb_export_bundle", {{"matterId", purchase_}}},
    };
    const auto listing = [](const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const auto& [command, args] : cases) {
        const std::string first = ok(command, args)["path"];
        fs::resize_file(first, 0);  // so that the rewrite shows
        const auto before = listing(fs::path(first).parent_path());
        const std::string second = ok(command, args)["path"];
        EXPECT_EQ(second, first) << command;
        EXPECT_GT(fs::file_size(second), 0u) << command;
        EXPECT_EQ(listing(fs::path(first).parent_path()), before) << command;
    }
}

// The page's default folder is the firm's export folder, else
// Documents/Tollbrae/Exports in the user's home, made when missing; billing's
// own folder setting steers its exports only, never this answer.
TEST_F(TrbExport, TheDefaultFolderIsTheFirmsElseTheHomeDocumentsOneNeverBillingsOwn) {
    const fs::path billings = outside_.path() / "billing-own";
    exec("UPDATE trb_settings SET default_exports_path = ?1 WHERE id = 'default'", billings.string());
    const fs::path home = fs::path(std::getenv("HOME")) / "Documents" / "Tollbrae" / "Exports";
    const fs::path firms = outside_.path() / "firm" / "exports";
    const std::vector<std::pair<json, fs::path>> cases{{nullptr, home}, {firms.string(), firms}};
    for (const auto& [firm_folder, expected] : cases) {
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', json(?1)) "
             "WHERE id = 'default'",
             firm_folder.dump());
        const json answer = ok("trb_get_default_exports_path");
        EXPECT_EQ(answer, expected.string()) << firm_folder;
        EXPECT_TRUE(fs::is_directory(expected)) << firm_folder;
    }
    EXPECT_FALSE(fs::exists(billings));
}

TEST_F(TrbExport, BadIdsAndFormatsAreRefusedBeforeAnyPath) {
    struct Case {
        json id;
        std::string format;
        json out;
        std::string error;
    };
    const std::vector<Case> cases{
        {"../x", "pdf", nullptr, "Validation error: Invalid invoice id"},
        {"a/b", "pdf", nullptr, "Validation error: Invalid invoice id"},
        {"a\\b", "pdf", nullptr, "Validation error: Invalid invoice id"},
        {"", "pdf", nullptr, "Validation error: Invalid invoice id"},
        {"no-such-invoice", "pdf", nullptr, "Not found: Invoice not found: no-such-invoice"},
        {invoice_["id"], "PDF", nullptr, "Validation error: Unknown export format: PDF. Use pdf, docx or xlsx."},
        {invoice_["id"], "pdf", "relative/folder", "Validation error: Output path must be a full path (from the root of a disk): relative/folder"},
    };
    for (const auto& c : cases) EXPECT_EQ(export_as(c.id, c.format, c.out).error_text(), c.error) << c.id;
    EXPECT_EQ(fail("trb_export_bundle", {{"matterId", "../x"}}), "Validation error: Invalid matter id");
    EXPECT_EQ(fail("trb_export_bundle", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
    EXPECT_FALSE(fs::exists(dir_.path() / "exports"));
    EXPECT_FALSE(fs::exists(dir_.path() / "x"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices WHERE output_pdf_path IS NOT NULL"), 0);
}

}  // namespace
}  // namespace tbtest
