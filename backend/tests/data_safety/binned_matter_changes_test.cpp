// A row a tool keeps beside its document (an attachment, a ledger entry, a
// defect) can still be removed once its matter is in the bin: the change
// is recorded like any other, the vault keeping the tool's record as it then
// stands rather than giving up because the matter is no longer listed.
#include <filesystem>
#include <fstream>
#include <functional>

#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/vault.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

// Each run below makes its own matter through the same command the program uses, so a row added in
// one run can't turn up in the copy checked by another.
class BinnedMatterChanges : public CommandFixture {
protected:
    std::string new_matter() {
        return ok("create_matter", {{"input",
                                     {{"title", "Purchase of 4 Quay St"},
                                      {"profile_id", "profile-master"},
                                      {"matter_type", "residential_purchase"}}}})
            .value("id", "");
    }

    // Finds the tool record's current copy from the folder named in the stored settings, or the
    // default one. The entity id is the matter's id, two underscores and the tool's id: matter
    // "m-1" with "client-account" gives Current/matter_tool_data/m-1__client-account.json. The
    // database lock is held only until this returns, so commands called afterwards can take it.
    fs::path current_copy(const std::string& entity_id) {
        auto db = state_->lock_db();
        const fs::path root =
            tb::data_safety::vault_root(tb::repo::read_settings_or_default(db.value().conn()).data_safety)
                .value_or(fs::path());
        return root / "Current" / "matter_tool_data" / (entity_id + ".json");
    }

    std::string picked_file() {
        const fs::path p = outside_.path() / "Undertaking letter.pdf";
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // the path is handed out. Later calls reuse the file.
        if (!fs::exists(p)) std::ofstream(p, std::ios::binary) << "%PDF-1.4 letter";
        return p.string();
    }
};

TEST_F(BinnedMatterChanges, ARowRemovedIsRecordedWithTheToolsRecordAsItStands) {
    const std::string account = ok("ca_list_bank_accounts")[0]["id"];
    // A register's defect: the first of the demonstration pack's.
    const auto sample_defect = [&](const std::string& prefix, const std::string& m) {
        // The checks here are EXPECT because ASSERT returns without a value, which a function
        // returning a string can't do. An empty pack gives an empty id, which stops the test at
        // the caller.
        const json loaded = ok(prefix + "_load_sample_data", {{"matterId", m}});
        EXPECT_FALSE(loaded["defects"].empty()) << loaded;
        return loaded["defects"].empty() ? std::string() : loaded["defects"][0].value("id", "");
    };
    const auto defect_gone = [](const json& copy, const std::string& row) {
        // Without this, a null member would give the loop nothing to visit and the check would
        // pass. The pack's other defects may remain, so the loop looks for the one id.
        ASSERT_TRUE(copy["defects"].is_array()) << copy;
        for (const json& d : copy["defects"]) EXPECT_NE(d["id"], row);
    };
    // The tool_id must be the one the tool's record is filed under, since it forms half of the
    // copy's name. The removal is given the row's id alone, so the command has to reach the matter
    // through the row, binned or not.
    struct Tool {
        const char* tool_id;
        // Adds one row to the matter, through the tool's own command; answers its id.
        std::function<std::string(const std::string& matter)> add;
        std::function<void(const std::string& row)> remove;
        // What the vault's copy holds once the row is gone.
        std::function<void(const json& copy, const std::string& row)> check;
    };
    const Tool tools[] = {
        {"undertakings-register",
         [&](const std::string& m) {
             return ok("ur_attach_file",
                       {{"matterId", m}, {"sourcePath", picked_file()}, {"archiveToDocumentRoom", false}})
                 .value("id", "");
         },
         [&](const std::string& row) { ok("ur_delete_attachment", {{"attachmentId", row}}); },
         [](const json& copy, const std::string&) { EXPECT_TRUE(copy["undertakings"].empty()) << copy; }},
        {"client-account",
         [&](const std::string& m) {
             // The id goes in blank and the one in the answer is used. The amounts agree: 50000
             // net plus 0 VAT makes 50000 cents.
             json t{{"id", ""}, {"matter_id", m}, {"bank_account_id", account}, {"transaction_date", "2026-03-02"},
                    {"value_date", nullptr}, {"transaction_type", "receipt"}, {"category", "client_money"},
                    {"direction", "credit"}, {"amount_cents", 50000}, {"vat_amount_cents", 0},
                    {"net_amount_cents", 50000}, {"description", "Deposit"}, {"reference", nullptr},
                    {"payee_payer", nullptr}, {"status", "pending"}, {"source_type", "manual"},
                    {"source_tool", "manual"}, {"source_ref", nullptr}, {"source_key", nullptr},
                    {"reconciliation_id", nullptr}, {"bank_statement_line_id", nullptr},
                    {"matched_transaction_id", nullptr}, {"assigned_profile_id", nullptr}, {"notes", nullptr},
                    {"sort_order", 0}, {"created_at", "2001-01-01T00:00:00Z"}, {"updated_at", "2001-01-01T00:00:00Z"}};
             return ok("ca_create_transaction", {{"transaction", t}, {"actorProfileId", nullptr}}).value("id", "");
         },
         [&](const std::string& row) { ok("ca_delete_transaction", {{"id", row}, {"actorProfileId", nullptr}}); },
         [](const json& copy, const std::string&) { EXPECT_EQ(copy["transaction_count"], 0) << copy; }},
        {"agricultural-farm", [&](const std::string& m) { return sample_defect("aft", m); },
         [&](const std::string& row) { ok("aft_delete_defect", {{"id", row}}); }, defect_gone},
        {"title-defects-resolver", [&](const std::string& m) { return sample_defect("tdr", m); },
         [&](const std::string& row) { ok("tdr_delete_defect", {{"id", row}}); }, defect_gone},
    };
    for (const Tool& tool : tools) {
        for (const bool binned : {false, true}) {
            SCOPED_TRACE(std::string(tool.tool_id) + (binned ? ", matter in the bin" : ", matter listed"));
            const std::string id = new_matter();
            const std::string row = tool.add(id);
            ASSERT_FALSE(row.empty());
            // The copy the row's addition left is put aside: the removal must write its own.
            const fs::path copy_file = current_copy(id + "__" + tool.tool_id);
            // This also proves that the addition wrote a copy at this path, as remove answers
            // false when there was nothing there.
            ASSERT_TRUE(fs::remove(copy_file)) << copy_file;
            // Set directly in the table, after the row is added, so that binning records no change
            // of its own.
            if (binned) exec("UPDATE matters SET deleted_at = '2026-02-01T00:00:00Z' WHERE id = ?1", id);

            testing::internal::CaptureStderr();
            tool.remove(row);
            const json copy = vault_copy("matter_tool_data", id + "__" + tool.tool_id);
            const std::string log = testing::internal::GetCapturedStderr();

            // A failed recording is only printed to stderr while the command still succeeds, so
            // the removal's own answer would not show it.
            EXPECT_EQ(log.find("record_change failed"), std::string::npos) << log;
            if (!copy.is_object()) {
                ADD_FAILURE() << "no vault copy: " << copy;
                // Looking up a member by name in something other than an object would throw and
                // end the loop, so the remaining runs go on without this check.
                continue;
            }
            tool.check(copy, row);
        }
    }
}

}  // namespace
}  // namespace tbtest
