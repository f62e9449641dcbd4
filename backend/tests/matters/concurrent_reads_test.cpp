// Reads are answered while the writer is busy: a command that only reads runs
// on a connection of its own and sees the last committed state, never the
// writer's work in progress, and never waits for the writer to finish.
#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <tuple>

#include "base/file_names.hpp"
#include "matters/matters_fixture.hpp"
#include "records/matter/matter.hpp"
#include "services/read_db.hpp"
#include "services/read_first.hpp"
#include "support/docx_files.hpp"

namespace tbtest {
namespace {

// Tests call begin_long_write, then expect_answered, then end_long_write. All rows to be read must
// exist before the first of these, because a command that writes would wait for the lock the test
// itself is holding.
class ConcurrentReads : public MattersFixture {
protected:
    // One command with its arguments; the lists below are run in order, one at a time.
    struct Case {
        std::string command;
        json args;
    };

    // A write in progress: the writer's lock is held and its transaction has
    // changed the matter's title but not committed.
    void begin_long_write(const std::string& matter_id) {
        auto w = state_->lock_db();
        ASSERT_TRUE(w.ok());
        // The guard is moved into the member so that the lock outlives this function. Left as a
        // local it would be let go on return, and the reads would then prove nothing.
        writer_.emplace(std::move(w).value());
        // BEGIN IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would wait for
        // the first statement that writes.
        ASSERT_TRUE(writer_->conn().exec_batch("BEGIN IMMEDIATE").ok());
        // "Half written" is the mark that expect_answered looks for, so no title or other data set
        // up by a test may contain it.
        ASSERT_TRUE(writer_->conn().execute("UPDATE matters SET title = 'Half written' WHERE id = ?1", matter_id).ok());
    }
    // how is the SQL that closes the transaction, COMMIT or ROLLBACK. A second call does nothing,
    // so tests can call it at the end whether or not a failed read has already ended the write.
    void end_long_write(const char* how) {
        if (!writer_) return;  // let go already, by a read found waiting for it
        // The result is kept and checked only after the guard is gone. Asserting here would return
        // early on a failure and leave the lock held.
        const bool ended = writer_->conn().exec_batch(how).ok();
        writer_.reset();
        ASSERT_TRUE(ended) << how;
    }

    // Each read answers meanwhile, and never with the uncommitted title.
    void expect_answered(const std::vector<Case>& reads) {
        for (const auto& r : reads) {
            // The call runs on a thread of its own so that this one can time it. Capturing by
            // reference is sound because every path waits for the answer before r and the future
            // go out of scope.
            auto answer = std::async(std::launch::async, [&] { return call(r.command, r.args); });
            // The limit only stops a hang: a loaded machine answers slowly, a read that
            // waits for the writer never does while the write is held.
            if (answer.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
                // The read can finish only once the writer is let go, and the
                // run only once the read has: the failure is reported after both.
                end_long_write("ROLLBACK");
                // The future of std::async also waits in its destructor. Leaving with FAIL while
                // the write was still held would therefore hang instead of reporting.
                answer.wait();
                // FAIL only returns from this helper. The calling test runs on unless it checks
                // for the fatal failure itself.
                FAIL() << r.command << " waited for the writer";
            }
            auto a = answer.get();
            ASSERT_TRUE(a.ok) << r.command << ": " << a.error_text();
            // The answer is searched as text, so the title is caught in whichever nested member it
            // turns up.
            EXPECT_EQ(a.json.find("Half written"), std::string::npos) << r.command << " saw uncommitted work";
        }
    }

    // Filled from begin_long_write until end_long_write and empty otherwise. That is how
    // end_long_write knows whether there is still a write to end.
    std::optional<tb::DbGuard> writer_;
};

TEST_F(ConcurrentReads, ReadAnsweredWhileALongWriteHoldsTheWriter) {
    sign_in_master();
    // The title must differ from the one the writer sets, as the checks below tell the committed
    // state from the uncommitted one by it.
    json m = create_simple("Before the write");
    const std::string id = m["id"];
    // The name contains "Read", which the search in the list of reads asks for.
    const std::string client_id = ok("create_client", {{"input", {{"display_name", "Read Client"}}}})["id"];
    // The upload, like the client above and the template below, is a write, so its id has to be in
    // hand before the writer's lock is taken.
    const std::string file_id =
        ok("upload_matter_file", {{"input", {{"matter_id", id}, {"source_path", "note.txt"}}},
                                  {"content", {{"file_name", "note.txt"}, {"content_base64", "aGVsbG8="}}}})["id"];
    const std::string duty_id = ok("firm_compliance_list")[0]["id"];
    // A small document with one placeholder, so that the preview among the reads has a firm
    // template to fill in from the matter.
    const std::string firm_template =
        ok("ft_upload_template", {{"fileName", "letter.docx"},
                                  {"contentBase64", tb::files::base64_encode(docx_of({"Dear {{client_name}},"}))},
                                  {"displayName", "Letter"},
                                  {"toolScope", nullptr},
                                  {"ownerProfileId", nullptr},
                                  {"approvedByProfileId", nullptr},
                                  {"effectiveDate", nullptr}})["template"]["id"];

    // From here until the write ends, this thread may only run commands that manage without the
    // writer. Any other would wait on a lock that nobody else can release.
    begin_long_write(id);

    // The list goes beyond plain lookups. A generated preview, a zip export, the vault check and
    // the health check must also get by without the writer while it is busy.
    const std::vector<Case> reads = {
        {"get_matter", {{"id", id}}},
        {"list_matters", {{"query", {{"include_all_profiles", true}}}}},
        {"list_matter_activity", {{"matterId", id}}},
        {"get_matter_hub", {{"matterId", id}}},
        {"list_matter_links", {{"matterId", id}}},
        {"list_matter_files", {{"matterId", id}}},
        {"list_matter_file_versions", {{"fileId", file_id}}},
        {"get_tool_data", {{"matterId", id}, {"toolId", "stamp-duty"}}},
        {"ft_list_available_fields", {{"matterId", id}}},
        {"ft_list_templates", {{"toolScope", nullptr}}},
        {"get_client", {{"id", client_id}}},
        {"search_clients", {{"query", "Read"}}},
        {"get_settings", json::object()},
        {"get_branding", json::object()},
        {"get_onboarding_status", json::object()},
        {"list_profiles", json::object()},
        {"get_profile", {{"id", "profile-master"}}},
        {"list_auth_tokens", json::object()},
        {"firm_compliance_get", {{"id", duty_id}}},
        {"pipeline_get_conveyancing", json::object()},
        {"showcase_get_status", json::object()},
        {"backup_get_default_dir", json::object()},
        {"data_safety_ensure_vault", json::object()},
        {"app_health_check", json::object()},
        {"ft_generate_preview", {{"input", {{"template_id", firm_template}, {"matter_id", id}}}}},
        {"export_matter_documents_zip", {{"matterId", id}}},
    };
    // The wrapper ends the test when the helper failed fatally. After a read that waited, the
    // write has been rolled back, and the title checks below would fail for that reason alone.
    ASSERT_NO_FATAL_FAILURE(expect_answered(reads));
    // The helper shows only that the new title is absent; this shows that the old, committed one
    // is what a read gets.
    EXPECT_EQ(ok("get_matter", {{"id", id}})["title"], "Before the write");

    end_long_write("COMMIT");
    // The same command now gives the new title, so the earlier answer came from the state of the
    // file at that time and not from a stored copy.
    EXPECT_EQ(ok("get_matter", {{"id", id}})["title"], "Half written");
    EXPECT_EQ(ok("list_matters", {{"query", {{"include_all_profiles", true}}}})[0]["title"], "Half written");
}

TEST_F(ConcurrentReads, ToolReadsAnsweredWhileALongWriteHoldsTheWriter) {
    sign_in_master();
    // The matter gets the tools whose reads are tried below. Everything from here to
    // begin_long_write is preparation that may itself write.
    const std::string id =
        create({{"title", "Before the write"}, {"profile_id", "profile-master"}, {"matter_type", "residential_purchase"},
                {"tool_ids", {"searches-due-diligence", "stamp-duty", "closing-statement", "requisitions-on-title",
                              "undertakings-register", "contract-for-sale", "deadline-diary", "title-defects-resolver",
                              "letters-notices", "leasehold-mud", "will-drafter", "pra-builder"}}})["id"];
    // The sample searches hold a finding to copy out as a requisition.
    ok("sdd_load_sample_data", {{"matterId", id}});
    // Each tool's document exists before the write starts, and has taken in
    // what the hub had for it: opening it again changes nothing.
    for (const char* open : {"sdd_get_detail", "cs_get_detail", "sd_get_detail", "ur_get_detail", "rot_get_detail",
                             "pra_get_detail", "cfs_get_matter", "it_get_detail", "trb_get_detail", "ca_get_detail"})
        ok(open, {{"matterId", id}});
    // The same arguments are sent once now, with the writer free, and once more in the list of
    // reads under the held write.
    const json preview = {{"input", {{"form_id", "of-eng-001"}, {"matter_id", id}}}};
    ok("of_generate_preview", preview);
    const std::string form_id = ok("of_list_forms", {{"category", nullptr}})[0]["id"];
    // Creating a draft writes a row, so it comes before the long write; the draft reads below ask
    // for it by this id.
    const std::string draft_id = ok("intake_create_draft", {{"profileId", "profile-master"}, {"templateId", "other"},
                                                            {"mode", "quick"}})["draft_id"];
    // Relies on the sample searches loaded above: without them there need be no finding at index 0
    // to take the id from.
    const std::string finding_id = ok("sdd_get_detail", {{"matterId", id}})["findings"][0]["id"];
    // The template ids are taken from the first entry of each tool's own list, so the test does
    // not depend on fixed ids.
    const std::string fls_template = ok("fls_list_templates", {{"profileId", nullptr}})[0]["id"];
    const std::string wd_template = ok("wd_list_templates", {{"profileId", nullptr}})[0]["id"];
    const std::string sda_template = ok("sda_list_templates", {{"profileId", nullptr}})[0]["id"];
    const std::string pra_template = ok("pra_list_custom_templates", {{"templateType", nullptr}})[0]["id"];
    const std::string tdr_template = ok("tdr_list_templates", {{"profileId", nullptr}})[0]["id"];
    // Gives a path in the outside_ directory for the exports that take a destination. Those
    // commands write a file, but they must still not need the database's writer.
    const auto chosen = [&](const char* name) { return (outside_.path() / name).string(); };

    // The drafting tools answer the same reads, each under its own prefix.
    std::vector<Case> drafting;
    // The third member is there because the tools do not agree on the name of their preview:
    // "sda_" has preview_declaration, the other two preview_document. Inside the loop, preview is
    // this name and hides the JSON value of the same name above.
    for (const auto& [prefix, template_id, preview] :
         {std::tuple{"fls_", fls_template, "preview_document"}, std::tuple{"wd_", wd_template, "preview_document"},
          std::tuple{"sda_", sda_template, "preview_declaration"}}) {
        // A std::string is needed for p + "get_settings" to join the two; two C strings cannot be
        // added.
        const std::string p = prefix;
        const json in_matter = {{"matterId", id}};
        const json of_template = {{"templateId", template_id}};
        // Ten reads for each prefix, so the loop gathers thirty before the write begins.
        drafting.insert(drafting.end(), {
            {p + "get_settings", json::object()},
            {p + "list_templates", {{"profileId", nullptr}}},
            {p + "get_template", of_template},
            {p + "list_template_versions", of_template},
            {p + "get_matter_fields", in_matter},
            {p + "list_available_fields", in_matter},
            {p + "get_preview_html", {{"matterId", id}, {"templateId", template_id}}},
            {p + preview, {{"matterId", id}, {"templateId", template_id}, {"draftHtml", nullptr}}},
            {p + "preview_custom_blank", {{"matterId", id}, {"draftHtml", "<p>Dear client</p>"}}},
            {p + "export_bundle", in_matter},
        });
    }

    begin_long_write(id);
    // If a read here had to wait, the write has already been let go. Going on to the second list
    // would test reads with no writer in their way, so the test stops.
    ASSERT_NO_FATAL_FAILURE(expect_answered(drafting));
    // Not wrapped like the call before it, because only end_long_write follows. That must run
    // after a failed answer too, and it does nothing if the write has ended already.
    expect_answered({
        {"sdd_get_settings", json::object()},
        {"sdd_get_preview_html", {{"matterId", id}}},
        {"sdd_list_attachments", {{"matterId", id}}},
        {"sdd_list_common_issues", json::object()},
        {"sdd_list_versions", {{"matterId", id}}},
        {"sdd_get_matter_context", {{"matterId", id}}},
        {"sd_get_settings", json::object()},
        {"sd_get_matter_context", {{"matterId", id}}},
        {"cs_get_settings", json::object()},
        {"cs_get_matter_context", {{"matterId", id}}},
        {"cs_get_preview_html", {{"matterId", id}}},
        {"cs_list_warnings", {{"matterId", id}}},
        {"cs_list_versions", {{"matterId", id}}},
        {"rot_get_preview_html", {{"matterId", id}}},
        {"rot_list_versions", {{"matterId", id}}},
        {"rot_list_chase_log", {{"matterId", id}}},
        {"rot_list_common_replies", json::object()},
        {"rot_get_settings", json::object()},
        {"rot_get_matter_context", {{"matterId", id}}},
        {"ur_list_chase_log", {{"matterId", id}}},
        {"ur_list_audit_log", {{"matterId", id}}},
        {"ur_list_attachments", {{"matterId", id}}},
        {"ur_list_versions", {{"matterId", id}}},
        {"ur_list_for_matter", {{"matterId", id}}},
        {"ur_get_register_stats", {{"viewerProfileId", "profile-master"}, {"viewerIsMaster", true}}},
        {"ur_get_settings", json::object()},
        {"ur_list_templates", json::object()},
        {"ur_get_preview_html", {{"matterId", id}}},
        {"ur_get_matter_context", {{"matterId", id}}},
        {"cfs_list_special_conditions", json::object()},
        {"cfs_list_exports", {{"matterId", id}}},
        {"pra_list_custom_templates", {{"templateType", nullptr}}},
        {"of_list_forms", {{"category", nullptr}}},
        {"of_get_form", {{"id", form_id}}},
        {"intake_get_settings", json::object()},
        {"intake_list_templates", json::object()},
        {"intake_list_drafts", {{"profileId", "profile-master"}}},
        {"intake_get_draft", {{"draftId", draft_id}}},
        {"intake_list_versions", {{"matterId", nullptr}, {"draftId", draft_id}}},
        {"intake_search_clients", {{"profileId", "profile-master"}, {"query", "Read"}}},
        {"rot_evaluate_checklist", {{"matterId", id}}},
        {"sdd_evaluate", {{"matterId", id}}},
        {"ur_evaluate", {{"matterId", id}}},
        {"ur_list_register", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"ur_list_calendar", {{"filter", {{"include_reminders", true}}}, {"viewerProfileId", nullptr},
                              {"viewerIsMaster", true}}},
        {"dd_list_diary", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"dd_search_deadlines", {{"query", "Before"}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"dd_list_calendar", {{"filter", {{"include_reminders", true}}}, {"viewerProfileId", nullptr},
                              {"viewerIsMaster", true}}},
        {"dd_get_diary_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"dd_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"dd_get_critical_path", {{"matterId", id}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"dd_list_reminders", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}, {"pendingOnly", true}}},
        {"dd_list_for_matter", {{"matterId", id}}},
        {"dd_list_versions", {{"matterId", id}}},
        {"dd_list_audit_log", {{"matterId", id}}},
        {"dd_get_preview_html", {{"matterId", id}}},
        {"dd_list_issues", json::object()},
        {"dd_get_settings", json::object()},
        {"tdr_get_settings", json::object()},
        {"tdr_get_matter_context", {{"matterId", id}}},
        {"tdr_list_defects", {{"matterId", id}}},
        {"tdr_list_investigation_items", {{"matterId", id}}},
        {"tdr_list_scenarios", {{"matterId", id}}},
        {"tdr_list_versions", {{"matterId", id}}},
        {"tdr_list_audit_log", {{"matterId", id}}},
        {"tdr_list_generated", {{"matterId", id}}},
        {"tdr_list_common_library", json::object()},
        {"tdr_search_archive", {{"filter", json::object()}}},
        {"tdr_list_templates", {{"profileId", nullptr}}},
        // The register never opened on this matter: its preview stores nothing.
        {"tdr_preview_document", {{"matterId", id}, {"templateId", tdr_template}, {"draftHtml", nullptr}}},
        {"lng_get_settings", json::object()},
        {"lng_list_templates", {{"profileId", nullptr}}},
        {"lng_list_matter_type_defaults", json::object()},
        {"lng_get_matter_fields", {{"matterId", id}}},
        {"lng_list_available_fields", {{"matterId", id}}},
        {"lng_list_generated", {{"matterId", id}}},
        {"lng_list_audit_log", {{"matterId", id}}},
        {"lng_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"lmud_get_settings", json::object()},
        {"lmud_list_templates", {{"profileId", nullptr}}},
        {"lmud_list_matter_type_defaults", json::object()},
        {"lmud_get_matter_fields", {{"matterId", id}}},
        {"lmud_list_available_fields", {{"matterId", id}}},
        {"lmud_list_generated", {{"matterId", id}}},
        {"lmud_list_audit_log", {{"matterId", id}}},
        {"lmud_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"wd_list_draft_versions", {{"matterId", id}}},
        {"wd_suggest_documents", {{"matterId", id}}},
        {"wd_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"wd_list_generated", {{"matterId", id}}},
        {"wd_list_audit_log", {{"matterId", id}}},
        {"fls_suggest_documents", {{"matterId", id}}},
        {"fls_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"cfs_get_contract_template_path", json::object()},
        {"sdd_get_detail", {{"matterId", id}}},
        {"sd_get_detail", {{"matterId", id}}},
        {"ur_get_detail", {{"matterId", id}}},
        {"rot_get_detail", {{"matterId", id}}},
        {"pra_get_detail", {{"matterId", id}}},
        {"pra_get_export_folder", {{"matterId", id}}},
        {"cfs_get_matter", {{"matterId", id}}},
        {"of_generate_preview", preview},
        {"rot_lender_status", {{"matterId", id}}},
        {"sdd_format_requisition_clipboard", {{"matterId", id}, {"findingId", finding_id}}},
        {"rot_get_default_exports_path", json::object()},
        {"cs_evaluate_checklist", {{"matterId", id}}},
        {"dd_suggest_for_matter", {{"matterId", id}}},
        {"cfs_get_contract_preview", {{"matterId", id}}},
        {"cfs_compare_documents", {{"matterId", id}}},
        {"lmud_suggest_documents", {{"matterId", id}}},
        {"lmud_export_bundle", {{"matterId", id}}},
        {"lng_suggest_letters", {{"matterId", id}}},
        {"lng_export_bundle", {{"matterId", id}}},
        {"trb_export_bundle", {{"matterId", id}}},
        {"cfs_export_sample_contract_template", {{"outputPath", ""}}},  // into the export folder
        {"pra_export_custom_template", {{"templateId", pra_template}, {"destinationPath", chosen("pack.json")}}},
        {"pra_export_all_custom_templates", {{"destinationPath", chosen("packs.zip")}}},
        {"it_get_settings", json::object()},
        {"it_get_matter_context", {{"matterId", id}}},
        {"it_list_versions", {{"matterId", id}}},
        {"it_compare_scenarios", {{"matterId", id}}},
        {"it_evaluate", {{"matterId", id}}},
        {"it_get_checklist", {{"matterId", id}}},
        {"it_suggest_intestacy", {{"matterId", id}}},
        {"it_get_preview_html", {{"matterId", id}}},
        {"it_get_cat_return_mapping", {{"matterId", id}}},
        {"it_list_gifts", {{"profileId", "profile-master"}}},
        {"sda_detect_placeholders", {{"templateId", sda_template}}},
        {"sda_list_matter_type_defaults", json::object()},
        {"sda_suggest_declarations", {{"matterId", id}}},
        {"sda_list_generated", {{"matterId", id}}},
        {"sda_list_audit_log", {{"matterId", id}}},
        {"sda_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"sda_get_execution", {{"declarationId", "no-such-declaration"}}},
        {"cs_get_detail", {{"matterId", id}}},
        {"it_get_detail", {{"matterId", id}}},
        {"trb_get_detail", {{"matterId", id}}},
        {"ca_get_detail", {{"matterId", id}}},
        {"ca_get_preview_html", {{"matterId", id}}},
    });
    // Nothing reads the matter after this, so the changed title is simply dropped and the lock let
    // go.
    end_long_write("ROLLBACK");
}

// An opening that finds something to store (what the hub adds, the account's
// first row) takes the writer and reads again there. When another opening
// stored it meanwhile, it stores nothing more: the matter is marked changed
// once, and both answer what was stored.
TEST_F(ConcurrentReads, AFirstOpeningStoresNothingAnotherOpeningStoredMeanwhile) {
    sign_in_master();
    // answered is a JSON pointer into the answer. Only that member is compared, so the two answers
    // may differ elsewhere.
    struct Case {
        std::string command;
        std::string answered;  // the member both openings answer alike
    };
    const std::vector<Case> cases = {
        {"cs_get_detail", "/parties"},
        {"it_get_detail", "/deceased"},
        {"trb_get_detail", "/billing"},
        {"ca_get_detail", "/meta"},
        {"ca_get_preview_html", "/html"},
    };
    for (const auto& c : cases) {
        // A new matter for each command, so that every opening is a first one and no earlier row
        // has stored anything for it.
        const std::string id =
            create({{"title", "Opened twice " + c.command}, {"client_name", "Aoife Byrne"},
                    {"profile_id", "profile-master"}, {"matter_type", "residential_purchase"}})["id"];
        // The fee estimate gives the hub something that a tool's document does not have yet,
        // beside the client name and matter type set above.
        tb::matter::CaseProfile profile;
        profile.fee_estimate_eur = 1500.0;
        exec("UPDATE matters SET case_profile_json = ?1 WHERE id = ?2", tb::json::to_text(profile), id);
        const json args = {{"matterId", id}};
        // Reads the matter's sync_version afresh on each call; it is used once before the two
        // openings and once after.
        const auto version = [&] { return count("SELECT sync_version FROM matters WHERE id = '" + id + "'"); };
        // Taken after the case profile is written, so whatever the setup did to the version is
        // already in it.
        const auto before = version();

        // The second opening runs, whole, while the first waits between its
        // reader and the writer.
        std::atomic<bool> started{false};
        // The second opening can reach the same hold point on its own thread. exchange lets only
        // the first arrival start another opening; the second finds true and passes straight
        // through. Without it, each opening would start one more and wait for it. The flag is
        // atomic because two threads touch it.
        std::future<tb::Answer> other;
        // Declared after started and other, so it is destroyed before them: its callback refers to
        // both.
        tb::hold_points::HoldAt hold(tb::kReadFoundStoreHold, [&] {
            if (started.exchange(true)) return;
            // The second opening needs its own thread, since this one is stopped inside the first.
            // Waiting for it here makes the order certain: it has stored and answered before the
            // first goes on to take the writer.
            other = std::async(std::launch::async, [&] { return call(c.command, args); });
            other.wait();
        });
        const tb::Answer first = call(c.command, args);
        // If the hold point was never reached, no second opening was started and other has no
        // result to get, so this must stop the test before get() is called.
        ASSERT_TRUE(started) << c.command << " found nothing to store";
        const tb::Answer second = other.get();
        ASSERT_TRUE(first.ok) << c.command << ": " << first.error_text();
        ASSERT_TRUE(second.ok) << c.command << ": " << second.error_text();
        // The second opening stores and raises the version by one. The first then reads again
        // under the writer, finds it done and adds nothing; storing a second time would make it
        // before + 2.
        EXPECT_EQ(version(), before + 1) << c.command;
        // The first opening must answer from what it read again, not from what it had worked out
        // before the hold.
        EXPECT_EQ(json::parse(first.json).at(json::json_pointer(c.answered)),
                  json::parse(second.json).at(json::json_pointer(c.answered)))
            << c.command;
    }
}

TEST_F(ConcurrentReads, ReadersRefuseToWrite) {
    // A reader connection cannot change the file, whatever SQL reaches it.
    auto reader = tb::read_db(*state_);
    ASSERT_TRUE(reader.ok());
    // The statement is valid and names a real table, so the refusal comes from the connection and
    // not from the SQL.
    auto r = reader.value().conn().execute("UPDATE settings SET data_json = '{}'");
    ASSERT_FALSE(r.ok());
    // Checks the reason as well: SQLite's message for a write on such a connection contains
    // "readonly", where a busy database or a syntax error would read differently.
    EXPECT_NE(r.error().message().find("readonly"), std::string::npos) << r.error().message();
}

}  // namespace
}  // namespace tbtest
