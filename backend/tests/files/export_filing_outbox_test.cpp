// An export filed among the matter's documents ("Auto-file exports to
// document room" on) travels to another installation as a document of the
// matter: its change is queued in the sync outbox with the filing.
#include <filesystem>
#include <string>

#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class ExportFilingOutbox : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1, "
             "'$.case_hub.auto_archive_exports', json('true')) WHERE id = 'default'",
             (outside_.path() / "out").string());
        cloud_sync_on();
        matter_id_ = ok("create_matter", {{"input",
                                           {{"title", "Purchase of 4 Elm Row"},
                                            {"profile_id", "profile-master"},
                                            {"matter_type", "residential_purchase"}}}})["id"].get<std::string>();
    }

    // The documents the tool filed for the matter, and those of them whose
    // creation is not queued.
    std::int64_t filed(const std::string& tool) {
        return count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "' AND source_tool = '" +
                     tool + "'");
    }
    std::int64_t filed_unqueued(const std::string& tool) {
        return count("SELECT COUNT(*) FROM matter_files f WHERE f.matter_id = '" + matter_id_ +
                     "' AND f.source_tool = '" + tool +
                     "' AND NOT EXISTS (SELECT 1 FROM sync_outbox o WHERE o.entity_type = 'matter_file' AND "
                     "o.entity_id = f.id AND o.operation = 'create' AND json_extract(o.payload_json, '$.id') = f.id)");
    }

    std::string matter_id_;
};

TEST_F(ExportFilingOutbox, EachToolsFiledExportQueuesItsDocument) {
    const struct {
        const char* tool;
        const char* command;
        json args;
    } exports[] = {
        {"requisitions-on-title", "rot_export_document", {{"exportType", "cover_pdf"}}},
        {"searches-due-diligence", "sdd_export_document", {{"exportType", "cover_note_pdf"}}},
        {"court-bundle", "bundle_export_zip", json::object()},
        {"inheritance-tax", "it_export_zip", json::object()},
        {"stamp-duty", "sd_export_zip", json::object()},
        {"closing-statement", "cs_export_zip", json::object()},
        {"deadline-diary", "dd_export_zip", json::object()},
        {"undertakings-register", "ur_export_zip", json::object()},
        {"pra-builder", "pra_export_zip", json::object()},
        {"title-defects-resolver", "tdr_export_document", {{"exportType", "investigation_report_docx"}}},
        {"agricultural-farm", "aft_export_document", {{"exportType", "client_update_pdf"}}},
        {"family-law-separation", "fls_export_court_document", {{"exportType", "consent_order_pdf"}}},
        {"contract-for-sale", "cfs_export_document",
         {{"request", {{"exportType", "searches_pdf"}, {"outputPath", ""}, {"includeBranding", true}}}}},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.command);
        json args = e.args;
        (args.contains("request") ? args["request"] : args)["matterId"] = matter_id_;
        // Twice: a second export is a new version, a new document of its own.
        for (int round = 1; round <= 2; ++round) {
            ok(e.command, args);
            EXPECT_EQ(filed(e.tool), round);
            EXPECT_EQ(filed_unqueued(e.tool), 0) << "a filed export whose change is not queued";
        }
    }

    // A document change that cannot be queued files nothing, keeps no copy,
    // and the export itself still stands.
    exec("CREATE TRIGGER refuse_test BEFORE INSERT ON sync_outbox WHEN NEW.entity_type = 'matter_file' "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    const json again = ok("rot_export_document", {{"matterId", matter_id_}, {"exportType", "cover_pdf"}});
    EXPECT_TRUE(fs::exists(again["path"].get<std::string>()));
    EXPECT_EQ(filed("requisitions-on-title"), 2);
    EXPECT_EQ(file_names_in(state_->data_dir() / "matters" / matter_id_ / "files"),
              file_names_of_rows("SELECT file_path FROM matter_files WHERE matter_id = '" + matter_id_ + "'"));
}

}  // namespace
}  // namespace tbtest
