/*
 * Gives each enum its text names, used for JSON and for stored columns alike, so renaming one also
 * affects rows already saved.
 */
#include "modules/client_account/records/enums.hpp"

#include "json/describe.hpp"

namespace tb::client_account {

// Names stand in enumerator order: from_stored casts a name's position to the value, and unknown
// text becomes the first.
TB_JSON_ENUM_IMPL(CaMode, "quick", "full")
TB_JSON_ENUM_IMPL(AccountType, "client", "office", "designated")
TB_JSON_ENUM_IMPL(TransactionType, "receipt", "payment", "transfer_in", "transfer_out", "fee_draw", "disbursement",
                  "adjustment", "interest")
TB_JSON_ENUM_IMPL(TransactionCategory, "client_money", "office_money", "disbursement", "professional_fee", "vat",
                  "stamp_duty", "search_fee", "registration", "other")
TB_JSON_ENUM_IMPL(TransactionDirection, "credit", "debit")
TB_JSON_ENUM_IMPL(TransactionStatus, "pending", "cleared", "reconciled", "void")
TB_JSON_ENUM_IMPL(SourceType, "manual", "import", "suggested", "auto_synced")
TB_JSON_ENUM_IMPL(FlagSeverity, "info", "amber", "red")
TB_JSON_ENUM_IMPL(TrafficLight, "green", "amber", "red")

}  // namespace tb::client_account
