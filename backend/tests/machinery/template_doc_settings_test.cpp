// What the template machinery builds around its records: the document
// settings of a tool, and the small writers and collectors the tools share.
#include <filesystem>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json/json.hpp"
#include "machinery/template_test_tools.hpp"
#include "base/file_names.hpp"
#include "records/settings/exports_folder.hpp"
#include "records/templates/template_records.hpp"
#include "records/templates/tool_record_utils.hpp"
#include "services/published/stored_json.hpp"

namespace {

using namespace tb::templates;
using nlohmann::json;

// One set of app settings is changed step by step and the document settings are rebuilt after each
// change, so every block depends on what the earlier ones left set.
TEST(TemplateRecords, DocSettingsFromTheFirmBrandingAndToolFolder) {
    // A stand-alone settings type is enough for the builder: it reads default_exports_path from it
    // and hands the whole value back as settings.
    struct ToolSettings {
        std::optional<std::string> default_exports_path;
        // Not set by the test, so finding 7 in the result shows that the tool's settings were
        // carried over whole.
        int marker = 7;
    };
    auto app = tb::settings::default_app_settings();
    app.firm.firm_name = "Kesterby & Partners";
    // An empty line comes back as no line at all, unlike the single space tried further down.
    app.firm.address_line2 = "";
    tb::settings::BrandingSettings branding;
    branding.letterhead_footer = "Regulated by the LSRA";
    // With no firm folder the tool's own folder is used; once the firm sets one below, it wins
    // although the tool's is still given.
    app.export_.folder_path = std::nullopt;
    auto tmp = std::filesystem::temp_directory_path() / "tb-docsettings-own";
    auto d = build_doc_settings(app, branding, ToolSettings{tmp.string()});
    EXPECT_EQ(d.firm_name, "Kesterby & Partners");
    EXPECT_FALSE(d.address_line2);
    EXPECT_EQ(d.letterhead_footer, "Regulated by the LSRA");
    EXPECT_EQ(d.settings.marker, 7);
    EXPECT_EQ(d.output_folder, tmp.string());
    auto firm_folder = std::filesystem::temp_directory_path() / "tb-docsettings-firm";
    app.export_.folder_path = firm_folder.string();
    app.firm.address_line2 = "Main Street";
    d = build_doc_settings(app, branding, ToolSettings{tmp.string()});
    EXPECT_EQ(d.output_folder, firm_folder.string());
    EXPECT_EQ(d.address_line2, "Main Street");
    // The firm's folder is used trimmed, still over the tool's; a line of one
    // space is a line.
    app.export_.folder_path = "  " + firm_folder.string() + " \t";
    app.firm.address_line2 = " ";
    d = build_doc_settings(app, branding, ToolSettings{tmp.string()});
    EXPECT_EQ(d.output_folder, firm_folder.string());
    EXPECT_EQ(d.address_line2, " ");
    // Neither folder set (the tool's only blanks): the user's documents folder.
    app.export_.folder_path = std::nullopt;
    d = build_doc_settings(app, branding, ToolSettings{" \t "});
    EXPECT_EQ(d.output_folder, tb::files::path_text(tb::exports::default_exports_folder().value()));
    // remove_all does not fail on a missing path, so the cleanup works whether or not the folders
    // were created.
    std::filesystem::remove_all(tmp);
    std::filesystem::remove_all(firm_folder);
}

TEST(ToolRecordUtils, NamesRequisitionsAndWriters) {
    using tb::published::stored::collect_json_full_names;
    // Only an object whose fullName, spelt exactly so, is a string counts. Of these seven, "A" and
    // the empty string pass; the number, the null, the bare string, the empty object and the
    // lower-case fullname are skipped without an error.
    json values = json::array({json{{"fullName", "A"}}, json{{"fullName", 7}}, json("plain"), json::object(),
                               json{{"fullName", ""}}, json{{"fullName", nullptr}}, json{{"fullname", "B"}}});
    EXPECT_EQ(collect_json_full_names(values), (std::vector<std::string>{"A", ""}));
    EXPECT_TRUE(collect_json_full_names(json::array()).empty());

    // The status decides, not the flag: k2 and k3 both carry false, yet only the pending k3 is
    // dropped. The kept statuses come out in lower case.
    auto got = collect_raised_requisitions({{"k1", "s", "Text 1", true, "Answered"},
                                            {"k2", "s", "Text 2", false, "Raised"},
                                            {"k3", "s", "Text 3", false, "Pending"},
                                            {"k4", "s", "Text 4", true, "Na"}});
    // Stops the test on a wrong count, since the lines below index up to got[2], which is k4 once
    // k3 is gone.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (ImportedChecklistItem{"k1", "Text 1", "answered", "s"}));
    EXPECT_EQ(got[1].status, "raised");
    EXPECT_EQ(got[2].status, "na");
    // The members are written in the record's own order, not alphabetically.
    EXPECT_EQ(tb::json::to_text(got[0]), "{\"item_key\":\"k1\",\"title\":\"Text 1\",\"status\":\"answered\",\"section\":\"s\"}");

    // The template record's members as its writer gives them.
    EXPECT_EQ(tb::json::enum_name(TemplateSourceType::builtin_text), "builtin_text");
    EXPECT_EQ(tb::json::enum_name(TemplateSourceType::uploaded_docx), "uploaded_docx");
    EXPECT_EQ(tb::json::enum_name(TemplateSourceType::builtin_docx), "builtin_docx");
    EXPECT_EQ(tb::json::to_text(tb::docgen::PlaceholderMap{}), "{}");
    // {{b}} is entered first but {{a}} is written first, so the text does not depend on the order
    // of entry; the quote inside a field key is escaped.
    EXPECT_EQ(tb::json::to_text(tb::docgen::PlaceholderMap{{"{{b}}", {"b", "", ""}}, {"{{a}}", {"a\"", "", ""}}}),
              R"({"{{a}}":{"field_key":"a\"","fallback":"","format":""},"{{b}}":{"field_key":"b","fallback":"","format":""}})");
}

}  // namespace
