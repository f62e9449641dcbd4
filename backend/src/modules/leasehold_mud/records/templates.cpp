// The one place the tool's template machinery and library records are compiled.
#include "modules/leasehold_mud/records/templates.hpp"

#include "records/templates/library_records_impl.hpp"
#include "records/templates/template_records_impl.hpp"

TB_TEMPLATE_MACHINERY_RECORDS(tb::leasehold::LmudTool)
TB_LIBRARY_RECORD(ToolDocumentSuggestion, tb::leasehold::LmudTool)
TB_LIBRARY_RECORD(ToolMatterTypeDefault, tb::leasehold::LmudTool)
TB_LIBRARY_RECORD(ToolArchiveHit, tb::leasehold::LmudTool)
