/*
 * Binds the records of a matter package, and the answer of its import, to their JSON keys.
 */
#include "records/matter/matter_exchange.hpp"

#include "json/describe.hpp"

namespace tb::matter {

// installed_tools is optional, so a manifest without the list stays distinct from one whose list
// is empty: the first says nothing about the tools, the second says there are none.
TB_JSON_RECORD_IMPL(HandoffManifest, ::tb::json::RecordOptions(), TB_F(format_version), TB_F(app), TB_F(exported_at),
                    TB_F(matter_id), TB_F(matter_reference), TB_F(matter_title), TB_F(attached_tools),
                    TB_F(document_count), TB_F(instructions), TB_F(installed_tools))

TB_JSON_RECORD_IMPL(MatterExportBundle, ::tb::json::RecordOptions(), TB_F(matter), TB_F(exported_at))

TB_JSON_RECORD_IMPL(CarriedFile, ::tb::json::RecordOptions(), TB_F(path), TB_F(entry))
TB_JSON_RECORD_IMPL(CarriedFiles, ::tb::json::RecordOptions(), TB_F(files))

TB_JSON_RECORD_IMPL(HandoffImportResult, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(matter_title),
                    TB_F(action), TB_F(tools_imported), TB_F(documents_imported),
                    TB_F(left_aside).skip_if_none().with_default())

}  // namespace tb::matter
