/*
 * Gives the firm template tests a ready installation and short ways to call the upload and export
 * commands. SetUp opens the data folder first, then adds the matters and writes the settings that
 * later exports depend on. The upload helpers turn document bytes into a stored template, whose id
 * a test hands to export_doc.
 */
#pragma once
// A migrated data folder with one matter, the firm's details and an export
// folder inside the test's temporary folder; commands through the dispatcher.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "repositories/sqlite/settings.hpp"
#include "services/branding_files.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/zip_io.hpp"
#include "support/command_fixture.hpp"
#include "support/docx_files.hpp"
#include "support/office_suite_as.hpp"

namespace tbtest {

namespace fs = std::filesystem;

class FirmTemplatesFixture : public CommandFixture {
protected:
    fs::path data;
    // SetUp names this path without creating it, so tests can check that a refused export left
    // nothing there.
    fs::path exports;

    void SetUp() override {
        data = dir_.path() / "data";
        exports = dir_.path() / "exports";
        // A fatal assertion inside a called function ends only that function; the macro makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(open_installation(data));
        // Tests spell out the export folder made from m1's title and id,
        // letters-notices_Purchase_of_4_Quay_St_m1, so changing either breaks them. m2 has neither
        // client nor reference, which exercises the fallbacks.
        exec("INSERT INTO matters (id, title, reference, client_name, primary_tool_id, created_at, updated_at) "
             "VALUES ('m1', 'Purchase of 4 Quay St', 'KP-2025-0007', 'Seán Ó Briain', 'letters-notices', "
             "'2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00'), "
             "('m2', 'No client yet', NULL, NULL, 'letters-notices', "
             "'2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')");
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto s = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(s.ok());
        // Changing a copy of what was read keeps the other settings as they were.
        auto settings = s.value();
        settings.firm.firm_name = "Kesterby & Partners";
        settings.export_.folder_path = exports.string();
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings).ok());
    }

    // A null scope files the template under general; tests overwrite single keys of the result to
    // try other inputs.
    json upload_args(const std::string& docx, const std::string& name = "Client care letter",
                     json scope = nullptr) {
        return json{{"fileName", "client care.docx"},
                    {"contentBase64", tb::branding::base64_encode(docx)},
                    {"displayName", name},
                    {"toolScope", scope},
                    {"ownerProfileId", nullptr},
                    {"approvedByProfileId", nullptr},
                    {"effectiveDate", nullptr}};
    }
    // Uploads and answers the stored template.
    json upload(const std::string& docx, const std::string& name = "Client care letter", json scope = nullptr) {
        return ok("ft_upload_template", upload_args(docx, name, scope))["template"];
    }
    json export_doc(const std::string& id, const std::string& format, json allow = nullptr,
                    const std::string& matter = "m1") {
        // With allow left null, a document that still holds unresolved tokens is refused, so
        // templates with an unknown token need true.
        return ok("ft_export_document", json{{"input",
                                              {{"template_id", id},
                                               {"matter_id", matter},
                                               {"format", format},
                                               {"profile_id", nullptr},
                                               {"allow_unresolved", allow}}}});
    }
};

}  // namespace tbtest
