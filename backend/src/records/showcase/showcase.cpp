/*
 * Describes the JSON form of the demonstration pack's definitions and of the reports about it. The
 * records that make up the data file, DemoPack and the kinds it holds, take an object only and
 * refuse a key they do not list, so a misspelt key fails the read instead of being passed over.
 * The report and status records keep the default options.
 */
#include "records/showcase/showcase.hpp"

#include "json/describe.hpp"

namespace tb::showcase {

// Only a field marked with_default may be left out of the data file: a matter without case_profile
// still reads, one without stage is refused, although the struct gives stage a starting value. In
// DemoPack matters alone is required, so {"matters": []} reads as a pack whose other four lists
// are empty.
TB_JSON_RECORD_IMPL(DemoMatterSpec, ::tb::json::RecordOptions().object_only().deny_unknown(), TB_F(reference),
                    TB_F(title), TB_F(client_name), TB_F(primary_tool_id), TB_F(matter_type), TB_F(stage),
                    TB_F(attached_tool_ids), TB_F(case_profile).with_default(), TB_F(key_dates).with_default())

TB_JSON_RECORD_IMPL(DemoFirmTemplate, ::tb::json::RecordOptions().object_only().deny_unknown(), TB_F(tool_id),
                    TB_F(template_key), TB_F(title), TB_F(letterhead), TB_F(lines),
                    TB_F(library_only).with_default())

TB_JSON_RECORD_IMPL(DemoDocumentSpec, ::tb::json::RecordOptions().object_only().deny_unknown(), TB_F(reference),
                    TB_F(tool_id), TB_F(template_key))

TB_JSON_RECORD_IMPL(DemoToolSample, ::tb::json::RecordOptions().object_only().deny_unknown(), TB_F(tool_id),
                    TB_F(template_key))

TB_JSON_RECORD_IMPL(DemoTemplateBody, ::tb::json::RecordOptions().object_only().deny_unknown(), TB_F(tool_id),
                    TB_F(template_key), TB_F(lines))

TB_JSON_RECORD_IMPL(DemoPack, ::tb::json::RecordOptions().object_only().deny_unknown(), TB_F(matters),
                    TB_F(firm_templates).with_default(), TB_F(tool_samples).with_default(),
                    TB_F(template_bodies).with_default(), TB_F(documents).with_default())

TB_JSON_RECORD_IMPL(DemoMatterReport, ::tb::json::RecordOptions(), TB_F(reference), TB_F(title), TB_F(matter_id),
                    TB_F(tools_attached), TB_F(samples_loaded), TB_F(sample_errors))

TB_JSON_RECORD_IMPL(RealFirmInFolder, ::tb::json::RecordOptions(), TB_F(firm_name), TB_F(matter_count))

TB_JSON_RECORD_IMPL(ShowcaseStatus, ::tb::json::RecordOptions(), TB_F(demo_matter_count),
                    TB_F(firm_documents_archived), TB_F(demo_primary_matter_id), TB_F(matters), TB_F(real_firm))

TB_JSON_RECORD_IMPL(ShowcaseLoadReport, ::tb::json::RecordOptions(), TB_F(matters_created), TB_F(matters_updated),
                    TB_F(samples_loaded), TB_F(firm_templates_installed), TB_F(demo_documents_generated),
                    TB_F(errors), TB_F(matters))

}  // namespace tb::showcase
