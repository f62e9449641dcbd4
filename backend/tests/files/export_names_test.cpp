// What leaves the program under a name: every tool's export and package, the
// completion outputs and the matter's documents archive name the file by the
// matter as the user knows it (its reference or title, or the document's own
// name), never by an id. The folders the tools keep their exports in may
// carry the matter's id; the file a user downloads, mails or opens does not.
#include <regex>

#include "matters/matters_fixture.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

const std::regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}", std::regex::icase);

struct ExportCase {
    std::string tool_id;
    std::string matter_type;
    std::string sample;  // the command that loads the tool's sample into the matter, if any
    std::string command;
    json args;  // besides `matterId`
    // For a package of generated documents, since an empty one is refused:
    // the command that generates one first, and the key (a LIKE pattern) of
    // the template it generates from.
    std::string generate = {};
    std::string generated_key = {};
};

const json kViewer = {{"viewerProfileId", "profile-master"}, {"viewerIsMaster", true}};
json with_viewer(json args) {
    args.update(kViewer);
    return args;
}

const std::vector<ExportCase> kExports = {
    {"requisitions-on-title", "residential_purchase", "rot_load_sample_data", "rot_export_document", {{"exportType", "cover_pdf"}}},
    {"requisitions-on-title", "residential_purchase", "rot_load_sample_data", "rot_export_zip", json::object()},
    {"stamp-duty", "residential_purchase", "sd_load_sample_data", "sd_export_zip", json::object()},
    {"closing-statement", "residential_purchase", "cs_load_sample_data", "cs_export_document", {{"exportType", "client_summary_pdf"}}},
    {"closing-statement", "residential_purchase", "cs_load_sample_data", "cs_export_zip", json::object()},
    {"pra-builder", "residential_purchase", "pra_load_sample_data", "pra_export_pdf", {{"coverLetterTemplateId", nullptr}}},
    {"pra-builder", "residential_purchase", "pra_load_sample_data", "pra_export_docx", json::object()},
    {"pra-builder", "residential_purchase", "pra_load_sample_data", "pra_export_zip", {{"coverLetterTemplateId", nullptr}}},
    {"searches-due-diligence", "residential_purchase", "sdd_load_sample_data", "sdd_export_document", {{"exportType", "dd_summary_pdf"}}},
    {"searches-due-diligence", "residential_purchase", "sdd_load_sample_data", "sdd_export_zip", {{"includeAttachments", false}}},
    {"undertakings-register", "residential_purchase", "ur_load_sample_data", "ur_export_document", {{"exportType", "register_pdf"}}},
    {"undertakings-register", "residential_purchase", "ur_load_sample_data", "ur_export_zip", json::object()},
    {"deadline-diary", "residential_purchase", "dd_load_sample_data", "dd_export_document", {{"exportType", "summary_report_pdf"}}},
    {"deadline-diary", "residential_purchase", "dd_load_sample_data", "dd_export_ics", json::object()},
    {"deadline-diary", "residential_purchase", "dd_load_sample_data", "dd_export_zip", json::object()},
    {"inheritance-tax", "probate_administration", "it_load_sample_data", "it_export_document", {{"exportType", "cat_summary_pdf"}}},
    {"inheritance-tax", "probate_administration", "it_load_sample_data", "it_export_zip", json::object()},
    {"client-account", "residential_purchase", "ca_load_sample_data", "ca_export_document", with_viewer({{"exportType", "ledger_pdf"}})},
    {"client-account", "residential_purchase", "ca_load_sample_data", "ca_export_zip", kViewer},
    {"court-bundle", "litigation_general", "bundle_load_sample_data", "bundle_export_document", {{"exportType", "index_pdf"}}},
    {"court-bundle", "litigation_general", "bundle_load_sample_data", "bundle_export_zip", json::object()},
    {"title-defects-resolver", "residential_purchase", "tdr_load_sample_data", "tdr_export_document", {{"exportType", "severity_report_pdf"}}},
    {"title-defects-resolver", "residential_purchase", "tdr_load_sample_data", "tdr_export_bundle", json::object()},
    {"agricultural-farm", "residential_purchase", "aft_load_sample_data", "aft_export_document", {{"exportType", "forestry_checklist_pdf"}}},
    {"will-drafter", "will_estate_planning", "wd_load_sample_data", "wd_export_bundle", json::object(), "wd_generate_document", "simple_will"},
    {"family-law-separation", "family_law", "fls_load_sample_data", "fls_export_bundle", json::object(), "fls_generate_document", "%advice%"},
    {"leasehold-mud", "commercial_property", "lmud_load_sample_data", "lmud_export_bundle", json::object(), "lmud_generate_document", "contract_special_conditions"},
    {"statutory-declarations", "residential_sale", "sda_load_sample_data", "sda_export_bundle", json::object(), "sda_generate_declaration", "%"},
    {"letters-notices", "residential_purchase", "lng_load_sample_data", "lng_export_bundle", json::object(), "lng_generate_letter", "%"},
    {"contract-for-sale", "residential_purchase", "cfs_load_sample_data", "cfs_export_document",
     json::object()},  // its `request` is made below
    {"", "residential_purchase", "", "cot_export", json::object()},
    {"", "residential_purchase", "", "lender_pack_build", {{"panelId", "boi"}}},
};

// The names an export's answer gives the files it wrote: the answer when it
// is a path, else its `path` or `file_path`, the names it lists and the
// paths written beside it.
std::vector<std::string> answered_names(const json& answer) {
    std::vector<std::string> out;
    auto add_path = [&](const json& p) {
        if (p.is_string()) out.push_back(fs::path(p.get<std::string>()).filename().string());
    };
    if (answer.is_string()) add_path(answer);
    if (!answer.is_object()) return out;
    add_path(answer.value("path", json()));
    add_path(answer.value("file_path", json()));
    if (answer.contains("file_name")) out.push_back(answer["file_name"]);
    for (const auto& f : answer.value("files", json::array()))
        if (f.is_string()) out.push_back(fs::path(f.get<std::string>()).filename().string());
    for (const auto& p : answer.value("also_written", json::array())) add_path(p);
    return out;
}

class ExportNames : public MattersFixture {
protected:
    void SetUp() override {
        MattersFixture::SetUp();
        sign_in_master();
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '" +
             (dir_.path() / "exports").string() + "', '$.firm.firm_name', 'Brennan & Co Solicitors') "
             "WHERE id = 'default'");
    }
    // A matter of the case's type with the tool on it and its sample loaded;
    // with or without a reference (a new matter is given one; a matter
    // without any came another way, an import say).
    std::string matter(const ExportCase& c, bool with_reference) {
        json input = {{"title", "Purchase of 4 Elm Row"}, {"reference", "KB-2026-7"}, {"profile_id", "profile-master"},
                      {"matter_type", c.matter_type}};
        if (!c.tool_id.empty()) input["tool_ids"] = {c.tool_id};
        const std::string id = create(input)["id"];
        if (!with_reference) exec("UPDATE matters SET reference = NULL WHERE id = ?1", id);
        if (!c.sample.empty()) ok(c.sample, {{"matterId", id}});
        if (!c.generate.empty()) {
            const std::string prefix = c.command.substr(0, c.command.find('_'));
            const std::string template_id =
                text("SELECT id FROM " + prefix + "_templates WHERE template_key LIKE '" + c.generated_key +
                     "' AND template_key <> 'custom_blank' AND deleted_at IS NULL ORDER BY sort_order LIMIT 1");
            ok(c.generate, {{"input", {{"matter_id", id}, {"template_id", template_id},
                                                          {"draft_html", nullptr},
                                                          {"actor_profile_id", "profile-master"}}}});
        }
        return id;
    }
};

TEST_F(ExportNames, NoExportNamesItsFileByAnId) {
    for (const bool with_reference : {true, false}) {
        for (const auto& c : kExports) {
            const std::string id = matter(c, with_reference);
            json args = c.args;
            args["matterId"] = id;
            if (c.command == "cfs_export_document")
                args = {{"request", {{"matterId", id}, {"exportType", "searches_pdf"}, {"outputPath", ""},
                                     {"fileName", nullptr}, {"includeBranding", true}}}};
            const tb::Answer a = call(c.command, args);
            ASSERT_TRUE(a.ok) << c.command << ": " << a.error_text();
            const std::vector<std::string> names = answered_names(json::parse(a.json));
            EXPECT_FALSE(names.empty()) << c.command << " names no file: " << a.json;
            for (const auto& name : names)
                EXPECT_FALSE(std::regex_search(name, kUuid))
                    << c.command << (with_reference ? " (with a reference)" : " (no reference)") << " names " << name;
        }
    }
    // The matter's documents as one archive, for the document room's "Download all".
    const std::string id = matter(kExports.front(), false);
    ok("rot_export_document", {{"matterId", id}, {"exportType", "cover_pdf"}});
    const std::string archive = ok("export_matter_documents_zip", {{"matterId", id}});
    EXPECT_EQ(fs::path(archive).filename(), "Purchase_of_4_Elm_Row_documents.zip");
}

}  // namespace
}  // namespace tbtest
