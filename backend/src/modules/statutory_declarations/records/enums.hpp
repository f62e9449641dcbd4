#pragma once
// The closed value sets of the declarations tool. JSON arguments are read
// strictly (an unknown text is refused); stored column texts are read
// leniently through `stored_enum`, so a row written by hand or by an older
// build still reads.
#include <string_view>

#include "json/json.hpp"

namespace tb::declarations {

enum class DeclarationCategory {
    identity_passport,
    pra_land_registry,
    bank_mortgage,
    company_director,
    probate_executor,
    court_affidavit,
    family_separation,
    general_stat_dec,
    custom_blank,
};
TB_JSON_ENUM(DeclarationCategory)
enum class DeclarationKind { statutory, affidavit };
TB_JSON_ENUM(DeclarationKind)
enum class SdaMode { quick, full };
TB_JSON_ENUM(SdaMode)
// `signed` is a keyword: the value is written "signed" all the same.
enum class ExecutionStatus { pending, signed_, witnessed, commissioned, complete };
TB_JSON_ENUM(ExecutionStatus)
enum class CommissionerType { commissioner_for_oaths, practising_solicitor, peace_commissioner };
TB_JSON_ENUM(CommissionerType)

// The value whose text equals `text` exactly, else `fallback`.
template <json::Enum E>
E stored_enum(std::string_view text, E fallback) {
    auto r = json::parse_enum_name<E>(text);
    return r.ok() ? r.value() : fallback;
}

inline DeclarationCategory stored_category(std::string_view text) {
    return stored_enum(text, DeclarationCategory::general_stat_dec);
}

}  // namespace tb::declarations
