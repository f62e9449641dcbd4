#pragma once
// Where the start-up seeding gets the texts of built-in library rows that a
// tool owns (letter bodies, declaration frames, will texts, ...). A tool
// registers a source for its catalogue once, from a static object in its own
// folder; the seeding then writes the texts into the rows it creates and fills
// any seeded row that still has an empty body. Without a source the rows are
// seeded with their keys, titles and an empty body.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb::db {

struct BuiltinText {
    std::string body;                                // `body_template` (for "court_bundle_sections": the JSON list)
    std::string detected_placeholders_json = "[]";  // `detected_placeholders_json`
    // Further columns of the row the tool fills from its catalogue, e.g. {"category", "deeds"}.
    std::vector<std::pair<std::string, std::string>> extra_columns;
};

using BuiltinTextSource = std::function<std::optional<BuiltinText>(std::string_view key)>;

// Catalogue names.
namespace catalogue {
inline constexpr std::string_view letters = "letters";                      // lng_templates
inline constexpr std::string_view declarations = "declarations";            // sda_templates
inline constexpr std::string_view leasehold = "leasehold";                  // lmud_templates
inline constexpr std::string_view will_texts = "will_texts";                // wd_templates and fls_templates
inline constexpr std::string_view billing = "billing";                      // trb_templates
inline constexpr std::string_view title_defect_templates = "tdr_templates"; // tdr_templates
inline constexpr std::string_view title_defect_library = "tdr_library";     // tdr_common_library
inline constexpr std::string_view farm_templates = "aft_templates";         // aft_templates
inline constexpr std::string_view farm_library = "aft_library";             // aft_common_library
inline constexpr std::string_view court_bundle_sections = "cb_sections";    // cb_templates.sections_json
}  // namespace catalogue

void register_builtin_texts(std::string_view catalogue, BuiltinTextSource source);
bool has_builtin_texts(std::string_view catalogue);
std::optional<BuiltinText> builtin_text(std::string_view catalogue, std::string_view key);

// Registers a source from a static object: `static tb::db::BuiltinTextRegistration r("letters", fn);`
struct BuiltinTextRegistration {
    BuiltinTextRegistration(std::string_view catalogue, BuiltinTextSource source) {
        register_builtin_texts(catalogue, std::move(source));
    }
};

}  // namespace tb::db
