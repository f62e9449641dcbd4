#pragma once
// The record a register's template library answers an uploaded or replaced
// firm Word file with, under the tool's own name (its traits'
// `upload_result_name`): the template as stored and the placeholders the
// file holds. Instantiated with the tool's other document records by
// TB_DEFECT_REGISTER_DOCUMENT_RECORDS (document_records_impl.hpp).
#include <vector>

#include "records/templates/template_records.hpp"

namespace tb::defect_register {

template <class Tool>
struct TemplateUpload {
    templates::ToolTemplate<Tool> template_;
    std::vector<templates::DetectedPlaceholder> detected;
    bool operator==(const TemplateUpload&) const = default;
};

TB_TEMPLATE_RECORD_DECL(TemplateUpload)

}  // namespace tb::defect_register
