#pragma once
// The record a register's template library answers an uploaded or replaced
// firm Word file with, under the tool's own name (its traits'
// `upload_result_name`): the template as stored and the placeholders the
// file holds. Instantiated with the tool's other document records by
// TB_DEFECT_REGISTER_DOCUMENT_RECORDS (document_records_impl.hpp).
#include <string_view>
#include <vector>

#include "records/templates/template_records.hpp"
#include "services/defect_register/records.hpp"

namespace tb::defect_register {

template <class Tool>
struct TemplateUpload {
    templates::ToolTemplate<Tool> template_;
    std::vector<templates::DetectedPlaceholder> detected;
    bool operator==(const TemplateUpload&) const = default;
};

TB_TEMPLATE_RECORD_DECL(TemplateUpload)

// The names of a register's template machinery records and of its upload
// answer.
struct DocumentRecordNames {
    std::string_view template_, generated, generate_input, custom_blank, upload_result;
};

// A register's traits (records.hpp) with its document records named from
// one set of names:
//     inline constexpr defect_register::DocumentRecordNames kXyzDocumentRecords{"XyzTemplate", ...};
//     struct XyzTool : defect_register::NamedDocuments<kXyzDocumentRecords> { ... };
template <const DocumentRecordNames& N>
struct NamedDocuments : ToolTraits {
    static constexpr std::string_view template_name = N.template_;
    static constexpr std::string_view generated_name = N.generated;
    static constexpr std::string_view generate_input_name = N.generate_input;
    static constexpr std::string_view custom_blank_name = N.custom_blank;
    static constexpr std::string_view upload_result_name = N.upload_result;
};

}  // namespace tb::defect_register
