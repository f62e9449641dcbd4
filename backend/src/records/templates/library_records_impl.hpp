#pragma once
// Field descriptors of the library records over a tool's traits. Include
// only in the .cpp that instantiates a tool's records with TB_LIBRARY_RECORD
// at file scope.
#include <string_view>

#include "records/templates/library_records.hpp"
#include "records/templates/template_records_impl.hpp"

namespace tb::templates::desc {

template <class Tool>
struct SuggestionDesc {
    using T = ToolDocumentSuggestion<Tool>;
    static constexpr std::string_view name = LibraryRecordNames<Tool>::suggestion();
    static void rows(Rows<T>& r) {
        r.add("template_id", &T::template_id);
        r.add("template_key", &T::template_key);
        r.add("title", &T::title);
        r.add("category", &T::category);
        r.add("reason", &T::reason);
        r.add("priority", &T::priority);
    }
};

template <class Tool>
struct MatterTypeDefaultDesc {
    using T = ToolMatterTypeDefault<Tool>;
    static constexpr std::string_view name = LibraryRecordNames<Tool>::matter_type_default();
    static void rows(Rows<T>& r) {
        r.add("id", &T::id);
        r.add("matter_type", &T::matter_type);
        r.add("category", &T::category);
        r.add("template_id", &T::template_id);
    }
};

template <class Tool>
struct ArchiveHitDesc {
    using T = ToolArchiveHit<Tool>;
    static constexpr std::string_view name = LibraryRecordNames<Tool>::archive_hit();
    static void rows(Rows<T>& r) {
        r.add(archive_document_key_of<Tool>(), &T::document);
        r.add("matter_title", &T::matter_title);
        r.add("matter_reference", &T::matter_reference);
        r.add("client_name", &T::client_name);
        r.add("profile_id", &T::profile_id);
    }
};

}  // namespace tb::templates::desc

namespace tb::templates {

TB_TEMPLATE_RECORD_DEF(ToolDocumentSuggestion, SuggestionDesc)
TB_TEMPLATE_RECORD_DEF(ToolMatterTypeDefault, MatterTypeDefaultDesc)
TB_TEMPLATE_RECORD_DEF(ToolArchiveHit, ArchiveHitDesc)

}  // namespace tb::templates

// One library record of one tool: TB_LIBRARY_RECORD(ToolDocumentSuggestion,
// tb::letters::LngTool). At file scope, in exactly one .cpp per record and tool.
#define TB_LIBRARY_RECORD(R, Tool) TB_RECORD_TEMPLATE_INSTANTIATE(tb::templates, R, Tool)
