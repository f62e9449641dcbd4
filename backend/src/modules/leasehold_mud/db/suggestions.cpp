// The documents a matter is likely to need, proposed afresh on every read.
#include <algorithm>

#include "base/text_fold.hpp"
#include "db/row_readers.hpp"
#include "modules/leasehold_mud/db/library.hpp"
#include "modules/leasehold_mud/db/store.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/docgen/docx_build.hpp"

namespace tb::leasehold {

// A matter that does not exist has nothing to propose; a read that fails
// fails the suggestions: a list made without the matter, the library or the
// mode would propose the wrong documents.
Result<std::vector<LmudDocumentSuggestion>> build_lmud_suggestions(db::Connection& c, const std::string& matter_id) {
    std::vector<LmudDocumentSuggestion> out;
    auto read = repo::read_matter(c, matter_id);
    if (!read.ok() && read.error().kind() == AppError::Kind::NotFound) return out;
    TB_TRY(auto matter, std::move(read));
    TB_TRY(auto templates, lmud_library().list_active(c, std::nullopt));
    auto apply = [&](const char* key, const char* reason, std::int32_t priority) {
        docgen::push_catalog_entry(out, templates, key, reason, priority);
    };
    const std::string type = text::lower_ascii(json::enum_name(matter.matter_type));
    if (type.find("purchase") != std::string::npos || type.find("sale") != std::string::npos) {
        apply("requisitions_leasehold", "Leasehold transaction \xE2\x80\x94 requisitions on title", 95);
        apply("contract_special_conditions", "Contract special conditions for leasehold / MUD", 93);
        apply("deed_of_assignment", "Assignment of leasehold interest", 90);
        apply("deed_of_covenant", "Deed of covenant to management company", 88);
        apply("share_transfer", "OMC share / membership transfer", 86);
        apply("service_charge_certificate", "Service charge certificate request", 84);
        apply("sinking_fund_certificate", "Sinking fund certificate request", 82);
        apply("closing_mud_apportionment", "Closing apportionment schedule", 80);
    }
    TB_TRY(auto mode, db::read_single_opt(c, "SELECT mode FROM lmud_matter_meta WHERE matter_id = ?1", db::col_text,
                                          matter_id));
    const bool full_mud = mode && *mode == "full_mud";
    // A file never opened has no row and so no sections to propose from.
    // Nothing proposed here is saved, so a stored file that does not read
    // proposes as a fresh one would.
    if (mode) {
        TB_TRY(auto p, load_lmud_payload(c, matter_id, UnreadableFile::as_defaults));
        if (p.compliance.mud_act_registered || full_mud)
            apply("mud_act_compliance", "MUD Act 2011 compliance enquiries", 78);
        if (!p.compliance.insurance_certificate_received)
            apply("insurance_compliance", "Building insurance compliance", 76);
        if (p.lease_review.deed_of_covenant_required) apply("house_rules", "House rules acknowledgement", 74);
    }
    apply("general_leasehold", "General leasehold correspondence", 50);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.priority > b.priority; });
    return out;
}

}  // namespace tb::leasehold
