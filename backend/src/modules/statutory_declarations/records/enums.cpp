/*
 * Gives each enum value the text it has in JSON, which stored_enum also matches column texts
 * against.
 */
#include "modules/statutory_declarations/records/enums.hpp"

#include "json/describe.hpp"

namespace tb::declarations {

// The texts stand in the enumerators' declared order, so a new value needs its text at the same
// position.
TB_JSON_ENUM_IMPL(DeclarationCategory, "identity_passport", "pra_land_registry", "bank_mortgage", "company_director",
                  "probate_executor", "court_affidavit", "family_separation", "general_stat_dec", "custom_blank")
TB_JSON_ENUM_IMPL(DeclarationKind, "statutory", "affidavit")
TB_JSON_ENUM_IMPL(SdaMode, "quick", "full")
TB_JSON_ENUM_IMPL(ExecutionStatus, "pending", "signed", "witnessed", "commissioned", "complete")
TB_JSON_ENUM_IMPL(CommissionerType, "commissioner_for_oaths", "practising_solicitor", "peace_commissioner")

}  // namespace tb::declarations
