/*
 * Fills a matter's record with a worked example, either a separation or a will. It reads the
 * matter to choose between them, loads the record, overwrites the sample's fields in memory and
 * saves once at the end, so an error on the way stores no part of the sample. The client's and the
 * opposing party's names are taken from the matter when they are filled in.
 */
#include "modules/family_law_separation/db/sample.hpp"

#include "base/stated_text.hpp"
#include "base/text_fold.hpp"
#include "db/app_meta.hpp"
#include "modules/family_law_separation/db/store.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::family_law {

using namespace drafting;

namespace {

// The matter type decides first; otherwise the case subject is searched without regard to case.
// "Judicial SEPARATION" folds to "judicial separation", where the word is found at position 9, so
// it counts. A matter of another type with no subject gets the will.
bool is_separation(const matter::Matter& m) {
    if (m.matter_type == matter::MatterType::family_law) return true;
    const auto& subject = m.case_profile.case_subject;
    return subject && text::lower_unicode(*subject).find("separation") != std::string::npos;
}

}  // namespace

Result<FlsMatterDetail> load_family_law_sample_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    // Loading the stored record first is what keeps the fields not assigned below as they were.
    TB_TRY(FlsMatterDetail d, load_family_law_detail(c, matter_id));
    const bool separation = is_separation(m);

    d.meta.mode = DraftMode::full_planning;
    d.meta.notes = separation ? "Sample separation / consent order data loaded."
                              : "Sample will / estate planning data loaded.";
    // A blank client name counts as missing: "   " on a separation gives the sample name, while a
    // real name is kept.
    d.testator.full_name = text::unless_blank(m.client_name).value_or(separation ? "Ellen Tierney" : "Owen Kavanagh");
    d.testator.address = separation ? "8 Birch Lane, Clontarf, Dublin 3, D03 X9Y9"
                                    : "3 Larch Terrace, Malahide, Co. Dublin, K36 X0Y0";
    d.testator.date_of_birth = "1982-06-12";
    d.testator.occupation = separation ? "Teacher" : "Company director";
    // Cleared outright, so that a hint belonging to the earlier record does not stay beside the
    // sample's birth date.
    d.testator.pps_number_hint = std::nullopt;
    d.testator.spouse_name = text::unless_blank(m.case_profile.opposing_party).value_or("Niall Tierney");
    // True for both examples; only marital_status tells the separated person from the married one.
    d.testator.is_married = true;
    d.marital_status = separation ? MaritalStatus::separated : MaritalStatus::married;
    // The list is assigned, not added to: loading the sample twice still leaves two executors,
    // though with new ids.
    d.executors = {
        ExecutorEntry{db::new_uuid_v4(), "Sarah Kavanagh", "3 Larch Terrace, Malahide, Co. Dublin", "Spouse", true,
                      false, false},
        ExecutorEntry{db::new_uuid_v4(), "Rory Kavanagh", "5 Quay Road, Bray, Co. Wicklow", "Son", false, true, false},
    };
    d.specific_gifts = {SpecificGift{db::new_uuid_v4(), "My gold watch", "Rory Kavanagh", std::nullopt, true, std::nullopt}};
    d.residuary = ResiduaryClause{{"Sarah Kavanagh"},
                                  {"100%"},
                                  "If Sarah predeceases me, to my children in equal shares.",
                                  false,
                                  std::nullopt};
    d.funeral_wishes = FuneralWishes{"Cremation", "Mount Jerome", std::nullopt, std::nullopt, std::nullopt};
    if (separation) {
        d.assets = {AssetEntry{db::new_uuid_v4(), "Family home \xE2\x80\x94 8 Birch Lane", "property", 485000.0,
                               "joint", std::string("Subject to property adjustment order.")}};
        d.planning_notes =
            "Joint custody of minor children; spousal maintenance EUR 800/month; family home to be sold with "
            "proceeds divided equally. Educational sample only.";
        // Guardians are set only in this branch; the will example leaves the record's own in
        // place.
        d.guardians = {GuardianEntry{db::new_uuid_v4(), "Shared guardianship \xE2\x80\x94 both parents", "", "Parents",
                                     {"Minor children of the marriage"}}};
    } else {
        d.assets = {AssetEntry{db::new_uuid_v4(), "Family home \xE2\x80\x94 3 Larch Terrace", "property", 650000.0,
                               "joint", std::nullopt}};
        d.planning_notes = "Review CAT thresholds and spousal exemption. Educational sample only.";
    }
    return save_family_law_detail(c, d);
}

}  // namespace tb::family_law
