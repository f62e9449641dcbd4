#include "modules/stamp_duty/docgen/document_context.hpp"

#include "modules/stamp_duty/db/store.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "base/text_replace.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::stamp_duty {

Result<StampDutyDocumentContext> load_sd_document_context(db::Connection& c, const std::filesystem::path& data_dir) {
    TB_TRY(auto app, repo::read_settings(c));
    TB_TRY(auto branding, repo::read_branding(c));
    TB_TRY(StampDutySettings bank, get_sd_bank_details(c));
    const auto& f = app.firm;
    StampDutyDocumentContext ctx;
    ctx.firm_name = f.firm_name;
    ctx.address_line1 = f.address_line1;
    if (!f.address_line2.empty()) ctx.address_line2 = f.address_line2;
    ctx.city = f.city;
    ctx.county = f.county;
    ctx.eircode = f.eircode;
    ctx.phone = f.phone;
    ctx.email = f.email;
    ctx.logo_path = branding.logo_path.value_or("");
    ctx.primary_color = branding.primary_color;
    ctx.bank_name = bank.bank_name;
    ctx.account_name = bank.account_name;
    ctx.iban = bank.iban;
    ctx.bic = bank.bic;
    ctx.payment_reference_template = bank.payment_reference_template;
    ctx.bank_details_updated_at = bank.updated_at;
    TB_TRY(ctx.export_folder, exports::service_exports_folder(app, data_dir));
    return ctx;
}

std::string payment_reference(const StampDutyDocumentContext& ctx, const std::optional<std::string>& reference) {
    // The template is the firm's own words for its bank: every placeholder is
    // replaced and nothing else of it is touched, so a matter without a
    // reference pays under " — Stamp Duty", as the template stands.
    return docgen::replace_named_fields(ctx.payment_reference_template, {{"matter_reference", reference.value_or("")}});
}

}  // namespace tb::stamp_duty
