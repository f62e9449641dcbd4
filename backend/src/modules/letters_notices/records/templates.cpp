// The shared template machinery's records, instantiated for the letters tool.
#include "modules/letters_notices/records/records.hpp"
#include "records/templates/template_records_impl.hpp"

TB_TEMPLATE_MACHINERY_RECORDS(tb::letters::LngTool)
