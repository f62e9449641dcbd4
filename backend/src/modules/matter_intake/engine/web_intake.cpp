/*
 * Turns a web intake pack into a matter in two stages. Planning parses and checks the text and
 * fills a plan in memory without touching the database, so a pack refused there leaves nothing
 * behind. Creating then makes the matter from the plan and adds the profile, dates and notes in an
 * update.
 */
#include "modules/matter_intake/engine/web_intake.hpp"

#include "base/text_trim.hpp"
#include "modules/matter_intake/records/web_intake_pack.hpp"
#include "modules/matter_intake/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::intake {

namespace {

// Only the start of the format is compared, so any version suffix passes, and so does a pack that
// states no format.
constexpr std::string_view kFormatFamily = "qbr_web_intake";

// Trimmed, or none when blank.
std::optional<std::string> trimmed(const std::optional<std::string>& v) {
    if (!v) return std::nullopt;
    auto t = text::trim_unicode_space(*v);
    if (t.empty()) return std::nullopt;
    return std::string(t);
}

// The title is never empty. A client and a property give "Client · 1 Main Street", a property
// alone "Web intake · 1 Main Street", a client alone "Client · web intake", and neither gives "Web
// intake" with today's date.
std::string title_of(const std::optional<std::string>& client, const std::optional<std::string>& property,
                     const std::string& today) {
    const std::string dot = " \xC2\xB7 ";  // a middle dot between spaces
    if (client && property) return *client + dot + *property;
    if (property) return "Web intake" + dot + *property;
    if (client) return *client + dot + "web intake";
    return "Web intake " + today;
}

}  // namespace

Result<PlannedMatter> plan_matter(std::string_view pack_text, const std::string& profile_id, const std::string& today) {
    auto read = json::from_text<WebIntakePack>(pack_text);
    if (!read.ok()) return AppError::validation("Invalid intake JSON: " + read.error().detail());
    const WebIntakePack& pack = read.value();
    // rfind with position 0 can match only at the very start, which makes this a starts-with test.
    if (pack.format && pack.format->rfind(kFormatFamily, 0) != 0)
        return AppError::validation("Unsupported intake format '" + *pack.format + "'. Expected qbr_web_intake_v1.");

    const auto client = trimmed(pack.client_name);
    const auto property = trimmed(pack.property_address);

    PlannedMatter plan;
    plan.create.title = title_of(client, property, today);
    plan.create.profile_id = profile_id;
    plan.create.client_name = client;
    plan.create.primary_tool_id = kToolId;
    plan.create.stage = matter::MatterStage::instruction;
    // An unknown or mistyped type is no error: the most common one is used.
    plan.create.matter_type = matter::MatterType::residential_purchase;
    // The default above stands unless the pack names a type that parses.
    if (pack.matter_type)
        if (auto t = matter::parse_matter_type_name(*pack.matter_type); t.ok()) plan.create.matter_type = t.value();

    matter::CaseProfile& p = plan.case_profile;
    // The client is taken to be the buyer: the name serves as both subject and purchaser, and the
    // role set below agrees.
    p.case_subject = client;
    p.purchaser_name = client;
    p.case_summary = pack.notes;
    p.property_address = property;
    // The pack gives at most one folio. A blank one leaves the list empty instead of adding an
    // empty entry.
    if (auto folio = trimmed(pack.folio)) p.folios.push_back(*folio);
    p.purchase_price = pack.purchase_price;
    p.vendor_name = pack.vendor_name;
    p.vendor_solicitor = pack.vendor_solicitor;
    p.lender = pack.lender;
    p.client_email = pack.client_email;
    p.client_phone = pack.client_phone;
    p.client_address = pack.client_address;
    p.transaction_role = "purchaser";
    p.client_type = "individual";
    p.vulnerable_client = false;

    plan.key_dates.instruction_date = today;
    // A blank completion is left out, so it does not reach the date check below and cause a
    // refusal.
    if (pack.target_completion && !text::is_blank_text(*pack.target_completion))
        plan.key_dates.completion = pack.target_completion;
    // A completion the form let through as free text is refused as a save
    // refuses it, before the matter is made: no matter stands half imported.
    TB_TRY_VOID(repo::check_key_dates(plan.key_dates));

    // The notes are kept twice, as the case summary and here under a line saying where they came
    // from.
    if (pack.notes) plan.internal_notes = "Imported from web intake pack.\n\n" + *pack.notes;
    return plan;
}

// The matter must be created first, as the update needs its id. If the update fails the matter
// already exists, so only the caller's transaction can take it back.
Result<matter::Matter> create_planned_matter(db::Connection& c, const PlannedMatter& plan) {
    TB_TRY(matter::Matter created, repo::create_matter_record(c, plan.create));
    matter::UpdateMatterInput update;
    update.id = created.id;
    update.case_profile = plan.case_profile;
    update.key_dates = plan.key_dates;
    update.internal_notes = plan.internal_notes;
    return repo::update_matter_record(c, update);
}

}  // namespace tb::intake
