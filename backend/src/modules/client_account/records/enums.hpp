#pragma once
// The closed vocabulary of the client account. JSON reads each strictly by
// its names; a stored column reads leniently: a text that names no value is
// the first value of its list (a stored mode in capitals is quick).
#include <cstddef>
#include <string>
#include <string_view>

#include "json/json.hpp"

namespace tb::client_account {

enum class CaMode { quick, full };
TB_JSON_ENUM(CaMode)
enum class AccountType { client, office, designated };
TB_JSON_ENUM(AccountType)
enum class TransactionType { receipt, payment, transfer_in, transfer_out, fee_draw, disbursement, adjustment, interest };
TB_JSON_ENUM(TransactionType)
enum class TransactionCategory {
    client_money,
    office_money,
    disbursement,
    professional_fee,
    vat,
    stamp_duty,
    search_fee,
    registration,
    other
};
TB_JSON_ENUM(TransactionCategory)
enum class TransactionDirection { credit, debit };
TB_JSON_ENUM(TransactionDirection)
enum class TransactionStatus { pending, cleared, reconciled, void_ };
TB_JSON_ENUM(TransactionStatus)
enum class SourceType { manual, import, suggested, auto_synced };
TB_JSON_ENUM(SourceType)
enum class FlagSeverity { info, amber, red };
TB_JSON_ENUM(FlagSeverity)
enum class TrafficLight { green, amber, red };
TB_JSON_ENUM(TrafficLight)

// The stored text of a value (the same as its JSON name).
template <json::Enum E>
std::string stored_text(E e) {
    return std::string(json::enum_name(e));
}

// A stored column's value: exact, case-sensitive; anything else is the first value.
template <json::Enum E>
E from_stored(std::string_view text) {
    std::size_t idx = 0;
    std::string err;
    if (json::enum_from_name(text, json::enum_meta<E>(), idx, err)) return static_cast<E>(idx);
    return static_cast<E>(0);
}

}  // namespace tb::client_account
