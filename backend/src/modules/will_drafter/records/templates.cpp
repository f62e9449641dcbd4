// The one place the will drafter's per-tool records are compiled: its
// template machinery records, its drafted document and its archive hit.
#include "modules/will_drafter/records/templates.hpp"

#include "records/drafting/draft_detail_impl.hpp"
#include "records/templates/library_records_impl.hpp"
#include "records/templates/template_records_impl.hpp"

TB_TEMPLATE_MACHINERY_RECORDS(tb::wills::WdTool)
TB_DRAFT_DETAIL_RECORDS(tb::wills::WdTool)
TB_LIBRARY_RECORD(ToolArchiveHit, tb::wills::WdTool)
