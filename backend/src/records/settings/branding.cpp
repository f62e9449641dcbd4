#include "records/settings/branding.hpp"

#include "json/describe.hpp"

namespace tb::settings {

// The three paths and the logo are none when an object leaves them out, but
// the array form carries all six values: a shorter one is refused.
TB_JSON_RECORD_IMPL(BrandingSettings, ::tb::json::RecordOptions(), TB_F(logo_path), TB_F(logo_data_url),
                    TB_F(primary_color), TB_F(secondary_color), TB_F(letterhead_footer),
                    TB_F(house_style_docx_path))

}  // namespace tb::settings
