// The one place the separation tool's per-tool records are compiled: its
// template machinery records, its drafted document and its archive hit.
#include "modules/family_law_separation/records/templates.hpp"

#include "records/drafting/draft_detail_impl.hpp"
#include "records/templates/library_records_impl.hpp"
#include "records/templates/template_records_impl.hpp"

TB_TEMPLATE_MACHINERY_RECORDS(tb::family_law::FlsTool)
TB_DRAFT_DETAIL_RECORDS(tb::family_law::FlsTool)
TB_LIBRARY_RECORD(ToolArchiveHit, tb::family_law::FlsTool)
