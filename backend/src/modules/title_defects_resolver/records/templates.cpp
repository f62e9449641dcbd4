// The one place the tool's template machinery records are compiled.
#include "modules/title_defects_resolver/records/templates.hpp"

#include "records/templates/template_records_impl.hpp"
#include "services/defect_register/document_records_impl.hpp"

TB_TEMPLATE_MACHINERY_RECORDS(tb::title::TdrTool)
TB_DEFECT_REGISTER_DOCUMENT_RECORDS(tb::title::TdrTool)
