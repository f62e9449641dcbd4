#pragma once
// The field descriptor of a register's upload answer. Include only in the
// one .cpp of a tool that instantiates its records, at file scope:
//     TB_DEFECT_REGISTER_DOCUMENT_RECORDS(XyzTool)
#include "records/templates/template_records_impl.hpp"
#include "services/defect_register/document_records.hpp"

namespace tb::defect_register::desc {

using ::tb::templates::desc::Rows;
using ::tb::templates::desc::table_of;

template <class Tool>
struct TemplateUploadDesc {
    using T = TemplateUpload<Tool>;
    static constexpr std::string_view name = Tool::upload_result_name;
    static void rows(Rows<T>& r) {
        r.add("template", &T::template_);
        r.add("detected", &T::detected);
    }
};

}  // namespace tb::defect_register::desc

namespace tb::defect_register {

TB_TEMPLATE_RECORD_DEF(TemplateUpload, TemplateUploadDesc)

}  // namespace tb::defect_register

#define TB_DEFECT_REGISTER_DOCUMENT_RECORDS(Tool) \
    TB_RECORD_TEMPLATE_INSTANTIATE(tb::defect_register, TemplateUpload, Tool)
