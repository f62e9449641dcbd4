/*
 * Fills a matter's will draft with a worked example built around the client's own name. It loads
 * the stored draft, works out a family whose names do not collide with the client's, overwrites
 * the fields the example uses and saves the whole record. Starting from the loaded draft is what
 * keeps the fields not set here. An error from reading the matter or the draft returns before
 * anything is overwritten.
 */
#include "modules/will_drafter/db/sample.hpp"

#include <initializer_list>

#include "base/person_names.hpp"
#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "modules/will_drafter/db/store.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::wills {

using namespace drafting;

namespace {

// The first of `candidates` that is not the given name (first word) of any
// of `taken`, compared without regard to case.
std::string given_name_unlike(std::initializer_list<std::string_view> candidates,
                              std::initializer_list<std::string_view> taken) {
    for (std::string_view name : candidates) {
        bool clash = false;
        for (std::string_view full : taken) {
            // Both sides are folded with the Unicode lower-casing, because the names carry
            // accented letters. The empty check comes first: a full name without words has no
            // front() to read and counts as no clash.
            const auto words = text::split_words(full);
            clash = clash || (!words.empty() && text::lower_unicode(words.front()) == text::lower_unicode(name));
        }
        if (!clash) return std::string(name);
    }
    // Reached only when every candidate clashes. The list must hold at least one name, as begin()
    // is read unchecked. The calls below offer three different names against one and then two
    // people, so one is always free.
    return std::string(*candidates.begin());
}

}  // namespace

Result<WillDraftDetail> load_will_sample_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(WillDraftDetail d, load_will_draft_detail(c, matter_id));

    // The family shares the testator's whole surname ("Nic Aodha", not "Aodha").
    const std::string testator = m.client_name.value_or("Se\xC3\xA1n Byrne");
    const std::string family = text::family_name(testator);
    // value_or above covers only a missing client name; this covers a name from which no surname
    // can be taken.
    const std::string surname = family.empty() ? std::string("Byrne") : family;
    // The sample's other people keep names of their own whatever the client
    // is called: a client named Mary Byrne is not her own spouse or heir.
    const std::string spouse_given = given_name_unlike({"Mary", "Se\xC3\xA1n", "N\xC3\xB3ra"}, {testator});
    const std::string spouse = spouse_given + " " + surname;
    // The son is checked against both parents. For a client "Mary Byrne" the spouse skips "Mary"
    // and becomes "Seán Byrne", and the son takes the first free name, "Ciarán Byrne".
    const std::string son = given_name_unlike({"Ciar\xC3\xA1n", "Darragh", "Cian"}, {testator, spouse}) + " " + surname;
    const std::string house = "14 Glenageary Road";
    const std::string home = house + ", Glenageary, Co. Dublin";

    d.meta.mode = DraftMode::full_planning;
    d.meta.notes = "Sample will / estate planning data loaded.";
    d.testator.full_name = testator;
    d.testator.address = home + ", A96 T2K9";
    d.testator.date_of_birth = "1965-03-15";
    d.testator.occupation = "Company director";
    // Clears a hint already in the loaded draft, so it is not kept beside the sample's testator.
    d.testator.pps_number_hint = std::nullopt;
    d.testator.is_married = true;
    d.testator.spouse_name = spouse;
    d.marital_status = MaritalStatus::married;
    // Assigning replaces the whole list, here and for the gifts and assets below, so loading the
    // sample twice does not double the entries.
    d.executors = {
        ExecutorEntry{db::new_uuid_v4(), spouse, home, "Spouse", true, false, false},
        ExecutorEntry{db::new_uuid_v4(), son, "3 Model Farm Road, Bishopstown, Cork", "Son", false, true, false},
    };
    d.specific_gifts = {SpecificGift{db::new_uuid_v4(), "My gold watch", son, std::nullopt, true, std::nullopt}};
    // The beneficiary, share and tax group lists hold one entry each, all for the spouse; a second
    // beneficiary needs an entry in each of them.
    d.residuary = ResiduaryClause{{spouse},
                                  {"100%"},
                                  "If " + spouse_given + " predeceases me, to my children in equal shares.",
                                  false,
                                  std::nullopt,
                                  {TaxGroup::spouse_or_civil_partner}};
    d.funeral_wishes = FuneralWishes{"Cremation", "Mount Jerome", std::nullopt, std::nullopt, std::nullopt};
    d.assets = {AssetEntry{db::new_uuid_v4(), "Family home \xE2\x80\x94 " + house, "property", 650000.0, "joint",
                           std::nullopt}};
    d.planning_notes = "Review CAT thresholds and spousal exemption. Educational sample only.";
    // The caller gets the draft the save answers, not the local copy d.
    return save_will_draft_detail(c, d);
}

}  // namespace tb::wills
