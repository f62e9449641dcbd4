/*
 * Turns the register's record templates into named, described records: a descriptor pairs a
 * record's name with rows that tie a text key to a member pointer. TB_TEMPLATE_RECORD_DEF then
 * joins the record template to its descriptor, still open over the tool, and
 * TB_DEFECT_REGISTER_RECORDS instantiates the set for one tool. A tool's traits supply most record
 * names, the extra rows of its detail and the choice of how three detail rows are added. A new
 * record therefore needs three entries here: its descriptor, its definition line and its
 * instantiation line.
 */
#pragma once
// Field descriptors of a defect register's per-tool records. Include only in
// the one .cpp of a tool that instantiates its records with
// TB_DEFECT_REGISTER_RECORDS(Traits) at file scope.
#include <string_view>

#include "records/templates/library_records_impl.hpp"
#include "records/templates/template_records_impl.hpp"
#include "services/defect_register/records.hpp"

namespace tb::defect_register::desc {

using ::tb::templates::desc::Rows;
using ::tb::templates::desc::table_of;

// Shows the pattern of the descriptors below. The text key and the member pointer are independent:
// renaming a member without its row stops the build, while changing a key compiles silently and
// alters the described field.
template <class Tool>
struct SettingsDesc {
    using T = Settings<Tool>;
    static constexpr std::string_view name = Tool::names.settings;
    static void rows(Rows<T>& r) {
        r.add("default_mode", &T::default_mode);
        r.add("auto_attach_to_new_matters", &T::auto_attach_to_new_matters);
        r.add("auto_detect_enabled", &T::auto_detect_enabled);
        r.add("restrict_archive_by_profile", &T::restrict_archive_by_profile);
        r.add("default_exports_path", &T::default_exports_path);
        r.add("disclaimer_text", &T::disclaimer_text);
        // Holds JSON as text inside a string field; the register's default is the two characters
        // "{}", not a nested object.
        r.add("permissions_json", &T::permissions_json);
        // While no settings row is stored, get_settings answers default_settings(), which stamps
        // the current time here, so two reads may differ in this field alone.
        r.add("updated_at", &T::updated_at);
    }
};

// Also describes the defect inside a ResolutionPack, so a key changed here changes there too.
template <class Tool>
struct DefectDesc {
    using T = Defect<Tool>;
    static constexpr std::string_view name = Tool::names.defect;
    static void rows(Rows<T>& r) {
        r.add("id", &T::id);
        r.add("matter_id", &T::matter_id);
        r.add("defect_key", &T::defect_key);
        r.add("title", &T::title);
        r.add("description", &T::description);
        r.add("risk_level", &T::risk_level);
        r.add("status", &T::status);
        r.add("source", &T::source);
        r.add("investigation_item_key", &T::investigation_item_key);
        r.add("sdd_finding_id", &T::sdd_finding_id);
        r.add("rot_item_key", &T::rot_item_key);
        r.add("links", &T::links);
        r.add("notes", &T::notes);
        r.add("sort_order", &T::sort_order);
        r.add("created_at", &T::created_at);
        r.add("updated_at", &T::updated_at);
    }
};

// Describes an answer that resolution_pack assembles on request: the defect is read first, because
// the suggested library entries are picked to match it.
template <class Tool>
struct ResolutionPackDesc {
    using T = ResolutionPack<Tool>;
    // A fixed literal, so the record bears the same name for every tool, unlike those named
    // through Tool::names.
    static constexpr std::string_view name = "ResolutionPack";
    static void rows(Rows<T>& r) {
        r.add("defect", &T::defect);
        r.add("resolutions", &T::resolutions);
        r.add("suggested_library_entries", &T::suggested_library_entries);
    }
};

template <class Tool>
struct MetaDesc {
    using T = Meta<Tool>;
    static constexpr std::string_view name = Tool::names.meta;
    static void rows(Rows<T>& r) {
        r.add("mode", &T::mode);
        // apply_context moves this from not_started to in_progress and saves the detail; any other
        // status is left as it was.
        r.add("investigation_status", &T::investigation_status);
        r.add("notes", &T::notes);
        r.add("last_generated_at", &T::last_generated_at);
        r.add("catalog_version", &T::catalog_version);
    }
};

// save_version turns this record into JSON text and stores that text. A key renamed here affects
// versions saved from then on, while earlier ones keep the old key.
template <class Tool>
struct MatterDetailDesc {
    using T = MatterDetail<Tool>;
    static constexpr std::string_view name = Tool::names.detail;
    static void rows(Rows<T>& r) {
        r.add("schema_version", &T::schema_version);
        r.add("matter_id", &T::matter_id);
        r.add("meta", &T::meta);
        // The tool adds its own rows to the same Rows object, so they land between meta and
        // investigation_items. Their keys must not clash with the ones listed here.
        Tool::describe_detail_extra(r);
        r.add("investigation_items", &T::investigation_items);
        r.add("defects", &T::defects);
        // Decided at compile time from the tool's traits: a tool has either the defaulted or the
        // plain form of these three rows, never a mix. A row added to one branch belongs in the
        // other as well, or tools will differ in their fields.
        if constexpr (Tool::detail_summaries_optional) {
            r.add_defaulted("wip", &T::wip);
            r.add_defaulted("recent_documents", &T::recent_documents);
            r.add_defaulted("suggestions", &T::suggestions);
        } else {
            r.add("wip", &T::wip);
            r.add("recent_documents", &T::recent_documents);
            r.add("suggestions", &T::suggestions);
        }
        r.add("created_at", &T::created_at);
        r.add("updated_at", &T::updated_at);
    }
};

template <class Tool>
struct SummaryDesc {
    using T = Summary<Tool>;
    // The record name differs from the template's name, Summary; searching for one will not find
    // the other.
    static constexpr std::string_view name = "DefectRegisterSummary";
    static void rows(Rows<T>& r) {
        r.add("defect_count", &T::defect_count);
        r.add("investigation_count", &T::investigation_count);
        r.add("meta", &T::meta);
        r.add("schema_version", &T::schema_version);
        // Added plainly whatever detail_summaries_optional says; that switch governs only the
        // detail's rows.
        r.add("wip", &T::wip);
    }
};

template <class Tool>
struct VersionDesc {
    using T = Version<Tool>;
    static constexpr std::string_view name = Tool::names.version;
    static void rows(Rows<T>& r) {
        r.add("id", &T::id);
        r.add("matter_id", &T::matter_id);
        r.add("label", &T::label);
        r.add("snapshot_json", &T::snapshot_json);
        r.add("created_at", &T::created_at);
    }
};

template <class Tool>
struct ScenarioDesc {
    using T = Scenario<Tool>;
    static constexpr std::string_view name = Tool::names.scenario;
    static void rows(Rows<T>& r) {
        r.add("id", &T::id);
        r.add("matter_id", &T::matter_id);
        r.add("label", &T::label);
        r.add("input_json", &T::input_json);
        // run_scenario computes a ScenarioResult from the scenario and the matter's current
        // defects, then stores its JSON text. A stored result does not follow later changes to the
        // defects until the scenario is run again.
        r.add("result_json", &T::result_json);
        r.add("created_at", &T::created_at);
        r.add("updated_at", &T::updated_at);
    }
};

template <class Tool>
struct DetectionResultDesc {
    using T = DetectionResult<Tool>;
    static constexpr std::string_view name = "DetectionResult";
    static void rows(Rows<T>& r) {
        r.add("new_defects", &T::new_defects);
        r.add("updated_items", &T::updated_items);
        r.add("warnings", &T::warnings);
    }
};

template <class Tool>
struct AuditEntryDesc {
    using T = AuditEntry<Tool>;
    static constexpr std::string_view name = Tool::names.audit;
    static void rows(Rows<T>& r) {
        r.add("id", &T::id);
        r.add("matter_id", &T::matter_id);
        r.add("generated_document_id", &T::generated_document_id);
        r.add("defect_id", &T::defect_id);
        r.add("template_id", &T::template_id);
        r.add("action", &T::action);
        r.add("actor_profile_id", &T::actor_profile_id);
        r.add("details_json", &T::details_json);
        r.add("created_at", &T::created_at);
    }
};

template <class Tool>
struct ArchiveFilterDesc {
    using T = ArchiveFilter<Tool>;
    static constexpr std::string_view name = Tool::names.archive_filter;
    static void rows(Rows<T>& r) {
        r.add("matter_id", &T::matter_id);
        r.add("category", &T::category);
        r.add("search", &T::search);
        r.add("date_from", &T::date_from);
        r.add("date_to", &T::date_to);
    }
};

}  // namespace tb::defect_register::desc

namespace tb::defect_register {

// These lines stand in tb::defect_register, where the record templates are named without
// qualification. They name no tool, so a tool's traits are needed only at instantiation.
TB_TEMPLATE_RECORD_DEF(Settings, SettingsDesc)
TB_TEMPLATE_RECORD_DEF(Defect, DefectDesc)
TB_TEMPLATE_RECORD_DEF(ResolutionPack, ResolutionPackDesc)
TB_TEMPLATE_RECORD_DEF(Meta, MetaDesc)
TB_TEMPLATE_RECORD_DEF(MatterDetail, MatterDetailDesc)
TB_TEMPLATE_RECORD_DEF(Summary, SummaryDesc)
TB_TEMPLATE_RECORD_DEF(Version, VersionDesc)
TB_TEMPLATE_RECORD_DEF(Scenario, ScenarioDesc)
TB_TEMPLATE_RECORD_DEF(DetectionResult, DetectionResultDesc)
TB_TEMPLATE_RECORD_DEF(AuditEntry, AuditEntryDesc)
TB_TEMPLATE_RECORD_DEF(ArchiveFilter, ArchiveFilterDesc)

}  // namespace tb::defect_register

// Supplies the namespace as its own argument because the expansion happens at file scope. For
// example, (Meta, tb::xyz::XyzTool) becomes TB_RECORD_TEMPLATE_INSTANTIATE(tb::defect_register,
// Meta, tb::xyz::XyzTool). A traits type whose name contains a comma would be split into two macro
// arguments, so give it an alias first.
#define TB_DEFECT_REGISTER_INSTANTIATE_ONE(R, Tool) \
    TB_RECORD_TEMPLATE_INSTANTIATE(tb::defect_register, R, Tool)

// At file scope, outside any namespace, in exactly one .cpp per tool.
#define TB_DEFECT_REGISTER_RECORDS(Tool)                        \
    TB_DEFECT_REGISTER_INSTANTIATE_ONE(Settings, Tool)          \
    TB_DEFECT_REGISTER_INSTANTIATE_ONE(Defect, Tool)            \
    TB_DEFECT_REGISTER_INSTANTIATE_ONE(ResolutionPack, Tool)    \
    TB_DEFECT_REGISTER_INSTANTIATE_ONE(Meta, Tool)              \
    TB_DEFECT_REGISTER_INSTANTIATE_ONE(MatterDetail, Tool)      \
    TB_DEFECT_REGISTER_INSTANTIATE_ONE(Summary, Tool)           \
    TB_DEFECT_REGISTER_INSTANTIATE_ONE(Version, Tool)           \
    TB_DEFECT_REGISTER_INSTANTIATE_ONE(Scenario, Tool)          \
    TB_DEFECT_REGISTER_INSTANTIATE_ONE(DetectionResult, Tool)   \
    TB_DEFECT_REGISTER_INSTANTIATE_ONE(AuditEntry, Tool)        \
    TB_DEFECT_REGISTER_INSTANTIATE_ONE(ArchiveFilter, Tool)     \
    TB_LIBRARY_RECORD(ToolArchiveHit, Tool)
