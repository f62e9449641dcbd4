// The signed-in profile's register of lifetime gifts. Every command keeps to
// that profile's rows: another profile's register is neither read nor
// changed (the master may read any), and an import is one transaction
// whose every gift passes the checks of an add, or nothing is imported.
#include "base/text_checks.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/inheritance_tax/commands/caller_input.hpp"
#include "modules/inheritance_tax/db/store.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::inheritance {
namespace {

Result<std::string> signed_in_profile(const AppState& state) {
    const Session s = state.session();
    if (!s.profile_id) return AppError::validation("Nobody is signed in. Choose a profile first.");
    return *s.profile_id;
}

Result<void> own_register(const AppState& state, const std::string& profile_id) {
    TB_TRY(std::string me, signed_in_profile(state));
    if (me != profile_id) return AppError::validation("Signed in as a different profile.");
    return ok();
}

// Names the gift the user will look for in the matter's list: its place
// there, and its recipient when the name is one a message can show.
AppError refused_import(std::size_t position, const LifetimeGift& g, const AppError& why) {
    std::string gift = "Gift " + std::to_string(position) + " of the matter";
    if (!text::is_blank_text(g.beneficiary_name) && text::check_line_text("", g.beneficiary_name))
        gift += " (to " + g.beneficiary_name + ")";
    return AppError::validation(gift + " cannot be imported: " + why.detail() + ". Nothing was imported.");
}

Result<std::vector<GiftRegisterEntry>> it_list_gifts(AppState& state, std::string profile_id) {
    if (!state.session().is_master) TB_TRY_VOID(own_register(state, profile_id));
    TB_TRY(auto db, read_db(state));
    return list_gifts(db.conn(), profile_id);
}

Result<GiftRegisterEntry> it_add_gift(AppState& state, GiftRegisterEntry entry) {
    TB_TRY_VOID(own_register(state, entry.profile_id));
    TB_TRY_VOID(prepare_gift_for_save(entry));
    TB_TRY(auto db, state.lock_db());
    TB_TRY_VOID(db::in_transaction(db.conn(), [&](db::Connection& c) { return upsert_gift(c, entry); }));
    return entry;
}

Result<void> it_delete_gift(AppState& state, std::string gift_id) {
    TB_TRY(std::string me, signed_in_profile(state));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return delete_gift(c, me, gift_id); });
}

Result<std::vector<GiftRegisterEntry>> it_import_gifts_from_matter(AppState& state, std::string profile_id,
                                                                   std::string source_matter_id) {
    TB_TRY_VOID(own_register(state, profile_id));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<std::vector<GiftRegisterEntry>> {
        TB_TRY(InheritanceTaxDetail d, load_it_detail(c, source_matter_id));
        const std::string now = db::now_rfc3339();
        std::vector<GiftRegisterEntry> out;
        for (std::size_t n = 1; const auto& g : d.lifetime_gifts) {
            GiftRegisterEntry e{db::new_uuid_v4(), profile_id,  g.donor_name,
                                std::nullopt,      g.beneficiary_name, g.beneficiary_id,
                                g.gift_date,       g.value,       g.small_gift_exemption_applied,
                                source_matter_id,  g.notes,       now,
                                now};
            // A matter's estate keeps a gift's date as typed; the register's
            // totals and its order by date rest on each gift being one its
            // own add would take.
            if (auto checked = prepare_gift_for_save(e); !checked) return refused_import(n, g, checked.error());
            ++n;
            TB_TRY_VOID(upsert_gift(c, e));
            out.push_back(std::move(e));
        }
        return out;
    });
}

}  // namespace

TB_COMMANDS(inheritance_tax_gifts) {
    reg.command("it_list_gifts", it_list_gifts, "profileId");
    reg.command("it_add_gift", it_add_gift, "entry");
    reg.command("it_delete_gift", it_delete_gift, "giftId");
    reg.command("it_import_gifts_from_matter", it_import_gifts_from_matter, "profileId", "sourceMatterId");
}

}  // namespace tb::inheritance
