// The one place the tool's template machinery and library records are compiled.
#include "modules/statutory_declarations/records/templates.hpp"

#include "records/templates/library_records_impl.hpp"
#include "records/templates/template_records_impl.hpp"

TB_TEMPLATE_MACHINERY_RECORDS(tb::declarations::SdaTool)
TB_LIBRARY_RECORD(ToolDocumentSuggestion, tb::declarations::SdaTool)
TB_LIBRARY_RECORD(ToolMatterTypeDefault, tb::declarations::SdaTool)
TB_LIBRARY_RECORD(ToolArchiveHit, tb::declarations::SdaTool)
