#include "modules/time_billing/db/template_tool.hpp"

#include "modules/time_billing/engine/clock.hpp"

namespace tb::billing {

namespace {

// The live template of the key becomes a text template with this body, one
// version on.
Result<bool> replace_body_text(db::Connection& c, const std::string& key, const std::string& body) {
    TB_TRY(int changed, c.execute("UPDATE trb_templates SET body_template = ?1, source_type = 'builtin_text', "
                                  "version_number = version_number + 1, updated_at = ?3 "
                                  "WHERE template_key = ?2 AND deleted_at IS NULL",
                                  body, key, trb_now_text()));
    return changed > 0;
}

}  // namespace

published::TemplateTool billing_template_tool() { return {.replace_body_text = replace_body_text}; }

}  // namespace tb::billing
