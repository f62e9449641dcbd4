// Billing with nobody signed in, as `tollbrae call` runs it: with "Restrict
// reports by profile" on (as it is seeded) the billing writes and exports are
// refused with the reason, signing in, rather than as if the matter were not
// there, and nothing is written. A stamp the caller leaves blank is the store's to
// set.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "records/settings/exports_folder.hpp"
#include "support/program_run.hpp"
#include "time_billing/trb_fixture.hpp"

namespace tbtest {
namespace {

class TrbSignedOut : public TrbFixture {
protected:
    // The command run as `tollbrae call` runs it, with nobody signed in.
    ProgramRun call_signed_out(const std::string& command, const json& args) {
        return run_program_at(std::string(TB_BINARY_DIR) + "/tollbrae", "",
                              "call " + command + " '" + args.dump() + "' --data-dir '" + state_->data_dir().string() +
                                  "'");
    }
    const std::string why =
        "Validation error: Nobody is signed in. Choose a profile first: with \"Restrict reports by profile\" on, "
        "billing covers each profile's own matters only.\n";
};

TEST_F(TrbSignedOut, ACallWithNobodySignedInIsToldToSignIn) {
    struct Write {
        std::string command;
        json args;
    };
    const std::vector<Write> writes = {
        {"trb_save_time_entry", {{"entry", entry("", purchase_, master_staff_)}, {"actorProfileId", nullptr}}},
        {"trb_generate_invoice",
         {{"input",
           {{"matter_id", purchase_},
            {"invoice_type", "standard"},
            {"narrative_mode", "detailed"},
            {"time_entry_ids", json::array()},
            {"disbursement_ids", json::array()}}}}},
        {"trb_save_matter_billing", {{"billing", billing(purchase_)}}},
        // Not a matter of this installation: the same answer, which tells nothing of it.
        {"trb_save_time_entry", {{"entry", entry("", "no-such-matter", master_staff_)}, {"actorProfileId", nullptr}}},
    };
    const std::string stored = "SELECT (SELECT COUNT(*) FROM trb_time_entries) || '/' || "
                               "(SELECT COUNT(*) FROM trb_invoices) || '/' || (SELECT COUNT(*) FROM trb_matter_billing)";
    const std::string before = text(stored);
    for (const auto& w : writes) {
        const ProgramRun r = call_signed_out(w.command, w.args);
        EXPECT_EQ(r.exit_code, 1) << w.command;
        EXPECT_EQ(r.out, why) << w.command;
    }
    EXPECT_EQ(text(stored), before);
}

// The exports are scoped by the same check: an invoice, or the matter's
// bundle, of a matter that is there is refused for the same reason, and no
// file is made.
TEST_F(TrbSignedOut, TheExportsAreRefusedForTheSameReason) {
    save_entry(entry("", purchase_, master_staff_));
    const std::string invoice = ok("trb_generate_invoice", {{"input",
                                                              {{"matter_id", purchase_},
                                                               {"invoice_type", "standard"},
                                                               {"narrative_mode", "detailed"},
                                                               {"time_entry_ids", json::array()},
                                                               {"disbursement_ids", json::array()}}}})["id"];
    // A folder of the user's own: the data folder is refused whoever asks.
    const std::filesystem::path out = outside_.path() / "out";
    std::filesystem::create_directories(out);
    const std::vector<std::pair<std::string, json>> exports = {
        {"trb_export_invoice", {{"invoiceId", invoice}, {"format", "pdf"}, {"outputPath", nullptr}}},
        {"trb_export_invoice", {{"invoiceId", invoice}, {"format", "xlsx"}, {"outputPath", out.string()}}},
        {"trb_export_bundle", {{"matterId", purchase_}}},
        {"trb_export_bundle", {{"matterId", "no-such-matter"}}},
    };
    // What the export folder every tool uses holds (other tests may have filled it).
    const auto exported = [] {
        std::set<std::string> files;
        std::error_code ec;
        for (std::filesystem::recursive_directory_iterator it(tb::exports::documents_folder().value(), ec), end; !ec && it != end;
             it.increment(ec))
            files.insert(it->path().string());
        return files;
    };
    const auto before = exported();
    for (const auto& [command, args] : exports) {
        const ProgramRun r = call_signed_out(command, args);
        EXPECT_EQ(r.exit_code, 1) << command << " " << args.dump();
        EXPECT_EQ(r.out, why) << command << " " << args.dump();
    }
    EXPECT_TRUE(std::filesystem::is_empty(out));
    EXPECT_EQ(exported(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices WHERE output_pdf_path IS NOT NULL OR output_xlsx_path IS NOT NULL"), 0);

    // Signed in, the master exports it.
    EXPECT_EQ(ok("trb_export_bundle", {{"matterId", purchase_}})["files"].size(), 4u);
}

TEST_F(TrbSignedOut, BlankStampsAreTheStoresToSet) {
    json e = entry("", purchase_, master_staff_);
    e["created_at"] = "";
    e["updated_at"] = "";
    const json saved = save_entry(e);
    EXPECT_EQ(saved["created_at"], "2026-03-05T10:00:00Z");
    EXPECT_EQ(saved["updated_at"], "2026-03-05T10:00:00Z");
    json b = billing(purchase_);
    b["created_at"] = "";
    EXPECT_EQ(ok("trb_save_matter_billing", {{"billing", b}})["matter_id"], purchase_);
}

}  // namespace
}  // namespace tbtest
