/*
 * Maps the export request to camelCase keys, so `include_branding` arrives as `includeBranding`.
 */
#include "modules/contract_for_sale/records/export_request.hpp"

#include "json/describe.hpp"

namespace tb::cfs {

TB_JSON_RECORD_IMPL(ExportRequest, ::tb::json::RecordOptions().camel_case(), TB_F(matter_id), TB_F(export_type),
                    TB_F(output_path), TB_F(file_name), TB_F(include_branding))

}  // namespace tb::cfs
