#pragma once
// Two tools of different shape for the template machinery tests: one with a
// document kind and the customisation fields, one with neither. Their records
// are described once, in template_test_tools.cpp.
#include <string_view>

#include "json/json.hpp"
#include "records/templates/template_records.hpp"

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
