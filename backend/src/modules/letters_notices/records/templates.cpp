// The shared template machinery's and library's records, instantiated for the letters tool.
#include "modules/letters_notices/records/records.hpp"
#include "records/templates/library_records_impl.hpp"
#include "records/templates/template_records_impl.hpp"

TB_TEMPLATE_MACHINERY_RECORDS(tb::letters::LngTool)
TB_LIBRARY_RECORD(ToolDocumentSuggestion, tb::letters::LngTool)
TB_LIBRARY_RECORD(ToolMatterTypeDefault, tb::letters::LngTool)
TB_LIBRARY_RECORD(ToolArchiveHit, tb::letters::LngTool)
