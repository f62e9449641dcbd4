// The record descriptions of the two test tools, compiled once for every
// template machinery test.
#include "machinery/template_test_tools.hpp"

#include "json/describe.hpp"
#include "records/templates/template_records_impl.hpp"

namespace tbtest_tpl {
TB_JSON_ENUM_IMPL(Category, "will", "codicil")
TB_JSON_ENUM_IMPL(DocKind, "main", "schedule")
}  // namespace tbtest_tpl

TB_TEMPLATE_MACHINERY_RECORDS(tbtest_tpl::WideTool)
TB_TEMPLATE_MACHINERY_RECORDS(tbtest_tpl::NarrowTool)
