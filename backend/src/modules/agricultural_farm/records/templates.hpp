#pragma once
// The farm tool's traits: its instance of the shared template machinery
// records (its template and its generated document, with its own category)
// and of the defect register's records, under the tool's own names.
#include <string_view>

#include "modules/agricultural_farm/records/enums.hpp"
#include "modules/agricultural_farm/records/own_records.hpp"
#include "records/templates/template_records.hpp"

namespace tb::farm {

struct AftTool {
    using Category = TemplateCategory;
    using Kind = templates::NoKind;
    static constexpr std::string_view kind_key = "";
    static constexpr bool customisable = false;
    static constexpr std::string_view template_name = "AftTemplate";
    static constexpr std::string_view generated_name = "AftGeneratedDocument";
    static constexpr std::string_view generate_input_name = "AftGenerateDocumentInput";
    static constexpr std::string_view custom_blank_name = "AftCustomBlankInput";

    static constexpr std::string_view settings_name = "AftSettings";
    static constexpr std::string_view defect_name = "FarmTrans";
    static constexpr std::string_view meta_name = "AftMeta";
    static constexpr std::string_view detail_name = "AftMatterDetail";
    static constexpr std::string_view version_name = "AftVersion";
    static constexpr std::string_view scenario_name = "AftScenario";
    static constexpr std::string_view audit_name = "AftAuditEntry";
    static constexpr std::string_view archive_filter_name = "AftArchiveFilter";
    static constexpr std::string_view archive_hit_name = "AftArchiveHit";
    using RecentDocument = AftRecentDocument;
    using DetailExtra = AftDetailExtra;
    template <class Rows>
    static void describe_detail_extra(Rows& r) {
        r.add("entitlements", &AftDetailExtra::entitlements);
    }
    // All eleven keys are required when the workspace sends the detail.
    static constexpr bool detail_summaries_optional = false;
};

using AftTemplate = templates::ToolTemplate<AftTool>;
using AftGeneratedDocument = templates::ToolGeneratedDocument<AftTool>;
using AftGenerateDocumentInput = templates::ToolGenerateInput<AftTool>;

}  // namespace tb::farm
