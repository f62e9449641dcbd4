#include "records/settings/branding.hpp"

#include "json/describe.hpp"

namespace tb::settings {

TB_JSON_RECORD_IMPL(BrandingSettings, ::tb::json::RecordOptions(), TB_F(logo_path).with_default(),
                    TB_F(logo_data_url).with_default(), TB_F(primary_color), TB_F(secondary_color),
                    TB_F(letterhead_footer), TB_F(house_style_docx_path).with_default())

}  // namespace tb::settings
