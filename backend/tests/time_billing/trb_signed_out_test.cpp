// Billing with nobody signed in, as `tollbrae call` runs it: with "Restrict
// reports by profile" on (as it is seeded) the billing writes are refused
// with the reason, signing in, rather than as if the matter were not there,
// and nothing is written. A stamp the caller leaves blank is the store's to
// set.
#include <gtest/gtest.h>

#include "support/program_run.hpp"
#include "time_billing/trb_fixture.hpp"

namespace tbtest {
namespace {

class TrbSignedOut : public TrbFixture {};

TEST_F(TrbSignedOut, ACallWithNobodySignedInIsToldToSignIn) {
    const std::string why =
        "Validation error: Nobody is signed in. Choose a profile first: with \"Restrict reports by profile\" on, "
        "billing covers each profile's own matters only.\n";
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
        const ProgramRun r = run_program_at(std::string(TB_BINARY_DIR) + "/tollbrae", "",
                                            "call " + w.command + " '" + w.args.dump() + "' --data-dir '" +
                                                state_->data_dir().string() + "'");
        EXPECT_EQ(r.exit_code, 1) << w.command;
        EXPECT_EQ(r.out, why) << w.command;
    }
    EXPECT_EQ(text(stored), before);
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
