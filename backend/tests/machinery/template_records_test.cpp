// The template machinery records, instantiated for two tools of different
// shape: one with a document kind and the customisation fields, one with
// neither.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json/json.hpp"
#include "records/templates/template_records.hpp"
#include "records/templates/tool_record_utils.hpp"

namespace tbtest_tpl {
enum class Category { will, codicil };
TB_JSON_ENUM(Category)
enum class DocKind { main, schedule };
TB_JSON_ENUM(DocKind)

struct WideTool {
    using Category = tbtest_tpl::Category;
    using Kind = DocKind;
    static constexpr std::string_view kind_key = "doc_kind";
    static constexpr bool customisable = true;
    static constexpr std::string_view template_name = "WdTemplate";
    static constexpr std::string_view generated_name = "GeneratedDocument";
    static constexpr std::string_view generate_input_name = "GenerateDocumentInput";
    static constexpr std::string_view custom_blank_name = "CustomBlankInput";
};
struct NarrowTool {
    using Category = tbtest_tpl::Category;
    using Kind = tb::templates::NoKind;
    static constexpr std::string_view kind_key = "";
    static constexpr bool customisable = false;
    static constexpr std::string_view template_name = "TdrTemplate";
    static constexpr std::string_view generated_name = "GeneratedDocument";
    static constexpr std::string_view generate_input_name = "GenerateDeclarationInput";
    static constexpr std::string_view custom_blank_name = "OnceOffInput";
};
}  // namespace tbtest_tpl

#include "json/describe.hpp"
#include "records/templates/template_records_impl.hpp"

namespace tbtest_tpl {
TB_JSON_ENUM_IMPL(Category, "will", "codicil")
TB_JSON_ENUM_IMPL(DocKind, "main", "schedule")
}  // namespace tbtest_tpl

TB_TEMPLATE_MACHINERY_RECORDS(tbtest_tpl::WideTool)
TB_TEMPLATE_MACHINERY_RECORDS(tbtest_tpl::NarrowTool)

namespace {

using namespace tb::templates;
using tbtest_tpl::NarrowTool;
using tbtest_tpl::WideTool;
using nlohmann::json;

template <class T>
std::string read_error(const json& v) {
    auto r = tb::json::from_value<T>(v);
    return r.ok() ? std::string("<ok>") : r.error().detail();
}

TEST(TemplateRecords, FieldSetsPerToolShape) {
    ToolTemplate<WideTool> wide;
    wide.id = "t1";
    ToolTemplate<NarrowTool> narrow;
    auto wide_json = json::parse(tb::json::to_text(wide));
    auto narrow_json = json::parse(tb::json::to_text(narrow));
    EXPECT_EQ(wide_json.size(), 24u);
    EXPECT_EQ(narrow_json.size(), 20u);
    EXPECT_TRUE(wide_json.contains("doc_kind"));
    EXPECT_FALSE(narrow_json.contains("doc_kind"));
    EXPECT_FALSE(narrow_json.contains("is_customised"));
    EXPECT_TRUE(wide_json["placeholder_map"].is_object());
    EXPECT_TRUE(wide_json["file_path"].is_null());
    // Declared order on writing.
    auto text = tb::json::to_text(wide);
    EXPECT_EQ(text.rfind("{\"id\":\"t1\",\"template_key\":\"\",\"category\":\"will\",\"doc_kind\":\"main\",\"title\"", 0), 0u);
    EXPECT_EQ(json::parse(tb::json::to_text(ToolGeneratedDocument<WideTool>{})).size(), 18u);
    EXPECT_EQ(json::parse(tb::json::to_text(ToolGeneratedDocument<NarrowTool>{})).size(), 17u);

    // A full record reads back to itself; the map and lists are required.
    wide.placeholder_map["{{client_name}}"] = {"client_name", "", ""};
    wide.detected_placeholders.push_back({"{{client_name}}", "client_name", std::nullopt, 40});
    wide.source_type = TemplateSourceType::uploaded_docx;
    auto back = tb::json::from_text<ToolTemplate<WideTool>>(tb::json::to_text(wide));
    ASSERT_TRUE(back.ok()) << back.error().message();
    EXPECT_EQ(back.value(), wide);
    auto missing = json::parse(tb::json::to_text(wide));
    missing.erase("matter_types");
    EXPECT_EQ(read_error<ToolTemplate<WideTool>>(missing), "missing field `matter_types`");
    missing = json::parse(tb::json::to_text(wide));
    missing.erase("file_hash");
    EXPECT_EQ(read_error<ToolTemplate<WideTool>>(missing), "<ok>");
}

TEST(TemplateRecords, PlaceholderMappingSourceTypeAndDetectedForms) {
    using Map = std::map<std::string, PlaceholderMapping>;
    auto a = tb::json::from_value<Map>(json{{"{{x}}", {"client_name", "", ""}}});
    auto b = tb::json::from_value<Map>(json{{"{{x}}", {{"field_key", "client_name"}, {"fallback", ""}, {"format", ""}, {"extra", 1}}}});
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a.value(), b.value());
    EXPECT_EQ(tb::json::to_text(a.value()), "{\"{{x}}\":{\"field_key\":\"client_name\",\"fallback\":\"\",\"format\":\"\"}}");
    EXPECT_EQ(read_error<PlaceholderMapping>(json{"a", "b"}), "invalid length 2, expected struct PlaceholderMapping with 3 elements");
    EXPECT_EQ(read_error<PlaceholderMapping>(json{"a", "b", "c", "d"}), "invalid length 4, expected fewer elements in array");
    EXPECT_EQ(read_error<PlaceholderMapping>(json{{"field_key", "a"}, {"fallback", ""}}), "missing field `format`");
    EXPECT_NE(read_error<PlaceholderMapping>(json(5)), "<ok>");
    auto dup = tb::json::from_text<PlaceholderMapping>(R"({"field_key":"a","field_key":"b","fallback":"","format":""})");
    ASSERT_FALSE(dup.ok());
    EXPECT_NE(dup.error().detail().find("duplicate field `field_key`"), std::string::npos);

    auto st = tb::json::from_value<TemplateSourceType>(json{{"uploaded_docx", nullptr}});
    ASSERT_TRUE(st.ok()) << st.error().message();
    EXPECT_EQ(st.value(), TemplateSourceType::uploaded_docx);
    EXPECT_EQ(read_error<TemplateSourceType>(json("uploaded")),
              "unknown variant `uploaded`, expected one of `builtin_text`, `uploaded_docx`, `builtin_docx`");
    EXPECT_NE(read_error<TemplateSourceType>(json(true)), "<ok>");

    auto d = tb::json::from_value<DetectedPlaceholder>(json{{"raw_token", "{a}"}, {"normalised_key", "a"}, {"confidence", 40}});
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(tb::json::to_text(d.value()), "{\"raw_token\":\"{a}\",\"normalised_key\":\"a\",\"mapped_field_key\":null,\"confidence\":40}");
    EXPECT_NE(read_error<DetectedPlaceholder>(json{{"raw_token", "{a}"}, {"normalised_key", "a"}, {"confidence", 0.5}}), "<ok>");
}

TEST(TemplateRecords, InputsInObjectAndArrayForm) {
    using Gen = ToolGenerateInput<WideTool>;
    auto g = tb::json::from_value<Gen>(json{"m1", "t1", nullptr, nullptr});
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(g.value().template_id, "t1");
    EXPECT_EQ(read_error<Gen>(json{"m1", "t1", nullptr}), "invalid length 3, expected struct GenerateDocumentInput with 4 elements");
    EXPECT_EQ(read_error<ToolGenerateInput<NarrowTool>>(json{"m1"}),
              "invalid length 1, expected struct GenerateDeclarationInput with 4 elements");
    EXPECT_EQ(read_error<Gen>(json{"m", "t", nullptr, nullptr, 1}), "invalid length 5, expected fewer elements in array");
    EXPECT_EQ(read_error<Gen>(json{{"matter_id", "m"}}), "missing field `template_id`");
    EXPECT_EQ(read_error<Gen>(json{{"matter_id", "m"}, {"template_id", "t"}}), "<ok>");
    EXPECT_EQ(read_error<ToolCustomBlankInput<NarrowTool>>(json{{"matter_id", "m"}, {"title", "t"}}),
              "missing field `draft_html`");
    EXPECT_EQ(read_error<ToolCustomBlankInput<NarrowTool>>(json{"m", "t", "<p/>"}),
              "invalid length 3, expected struct OnceOffInput with 4 elements");
    EXPECT_EQ(read_error<BatchGenerateInput>(json{"m", json::array()}),
              "invalid length 2, expected struct BatchGenerateInput with 3 elements");
    EXPECT_NE(read_error<BatchGenerateInput>(json{{"matter_id", "m"}, {"template_ids", "t"}}), "<ok>");

    ToolBatchGenerateResult<NarrowTool> batch{"job", {ToolGeneratedDocument<NarrowTool>{}}, std::nullopt};
    auto text = tb::json::to_text(batch);
    EXPECT_EQ(text.rfind("{\"job_id\":\"job\",\"items\":[{\"id\":", 0), 0u);
    EXPECT_NE(text.find("\"zip_path\":null}"), std::string::npos);
    EXPECT_EQ(tb::json::to_text(PreviewResult{"<p/>", "t", {"{{x}}"}}),
              "{\"html\":\"<p/>\",\"merged_text\":\"t\",\"unresolved_placeholders\":[\"{{x}}\"]}");
}

TEST(TemplateRecords, DocSettingsFromTheFirmBrandingAndToolFolder) {
    struct ToolSettings {
        std::optional<std::string> default_exports_path;
        int marker = 7;
    };
    auto app = tb::settings::default_app_settings();
    app.firm.firm_name = "Kesterby & Partners";
    app.firm.address_line2 = "";
    tb::settings::BrandingSettings branding;
    branding.letterhead_footer = "Regulated by the LSRA";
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
    std::filesystem::remove_all(tmp);
    std::filesystem::remove_all(firm_folder);
}

TEST(ToolRecordUtils, NamesRequisitionsAndWriters) {
    std::vector<json> values = {json{{"fullName", "A"}}, json{{"fullName", 7}}, json("plain"), json::object(),
                                json{{"fullName", ""}},  json{{"fullName", nullptr}}, json{{"fullname", "B"}}};
    EXPECT_EQ(collect_json_full_names(values), (std::vector<std::string>{"A", ""}));
    EXPECT_TRUE(collect_json_full_names({}).empty());

    auto got = collect_raised_requisitions({{"k1", "s", "Text 1", true, "Answered"},
                                            {"k2", "s", "Text 2", false, "Raised"},
                                            {"k3", "s", "Text 3", false, "Pending"},
                                            {"k4", "s", "Text 4", true, "Na"}});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (ImportedChecklistItem{"k1", "Text 1", "answered", "s"}));
    EXPECT_EQ(got[1].status, "raised");
    EXPECT_EQ(got[2].status, "na");
    EXPECT_EQ(tb::json::to_text(got[0]), "{\"item_key\":\"k1\",\"title\":\"Text 1\",\"status\":\"answered\",\"section\":\"s\"}");

    EXPECT_EQ(source_type_name(TemplateSourceType::builtin_docx), "builtin_docx");
    EXPECT_EQ(placeholder_field_keys_json({}), "{}");
    EXPECT_EQ(placeholder_field_keys_json({{"{{b}}", "b"}, {"{{a}}", "a\""}}), "{\"{{b}}\":\"b\",\"{{a}}\":\"a\\\"\"}");
}

}  // namespace
