#pragma once
// The records a tool's template library answers with beside its templates
// and generated documents: a template suggested for a matter, the template a
// matter type starts with, and an archived document found with its matter.
// Every library keeps them alike but for its own category enumeration (and
// so its own generated document), so each is declared here once as a class
// template over the tool's traits, which give, for the records the tool has:
//     using Category = LetterCategory;
//     static constexpr Category default_category = LetterCategory::general_practice;  // else the first
//     static constexpr std::string_view suggestion_name = "LetterSuggestion";
//     static constexpr std::string_view matter_type_default_name = "MatterTypeDefault";
//     static constexpr std::string_view archive_hit_name = "LmudArchiveHit";
//     static constexpr std::string_view archive_document_key = "letter";  // else "document"
// (the archive hit also needs the template machinery's traits, for its
// generated document). The names are the ones the records' error texts and
// the front end's types go by. A tool instantiates each record it has once,
// in one .cpp, at file scope, with TB_LIBRARY_RECORD (library_records_impl.hpp),
// and names it: using LetterSuggestion = templates::ToolDocumentSuggestion<LngTool>;
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.hpp"
#include "records/templates/template_records.hpp"

namespace tb::templates {

// The names a tool's traits give these records. A family of tools whose
// traits hold their names otherwise specialises it.
template <class Tool>
struct LibraryRecordNames {
    static constexpr std::string_view suggestion() { return Tool::suggestion_name; }
    static constexpr std::string_view matter_type_default() { return Tool::matter_type_default_name; }
    static constexpr std::string_view archive_hit() { return Tool::archive_hit_name; }
};

// The category a record starts with: the tool's general category where it
// has one, else its first.
template <class Tool>
constexpr typename Tool::Category default_category_of() {
    if constexpr (requires { Tool::default_category; })
        return Tool::default_category;
    else
        return typename Tool::Category{};
}

// The key of an archive hit's document: "document", or the key a tool's
// answers have always carried instead ("letter").
template <class Tool>
constexpr std::string_view archive_document_key_of() {
    if constexpr (requires { Tool::archive_document_key; })
        return Tool::archive_document_key;
    else
        return "document";
}

// A library template suggested for the matter, with why and how strongly.
template <class Tool>
struct ToolDocumentSuggestion {
    std::string template_id;
    std::string template_key;
    std::string title;
    typename Tool::Category category = default_category_of<Tool>();
    std::string reason;
    std::int32_t priority = 0;
    bool operator==(const ToolDocumentSuggestion&) const = default;
};

// The template a matter of this type starts with in a category.
template <class Tool>
struct ToolMatterTypeDefault {
    std::string id;
    std::string matter_type;
    typename Tool::Category category = default_category_of<Tool>();
    std::string template_id;
    bool operator==(const ToolMatterTypeDefault&) const = default;
};

// A generated document the archive search found, with its matter.
template <class Tool>
struct ToolArchiveHit {
    ToolGeneratedDocument<Tool> document;  // key archive_document_key_of<Tool>()
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> client_name;
    std::optional<std::string> profile_id;
    bool operator==(const ToolArchiveHit&) const = default;
};

TB_TEMPLATE_RECORD_DECL(ToolDocumentSuggestion)
TB_TEMPLATE_RECORD_DECL(ToolMatterTypeDefault)
TB_TEMPLATE_RECORD_DECL(ToolArchiveHit)

}  // namespace tb::templates
