#pragma once
// The statement of a matter that has none stored yet, and the check that
// keeps every stored statement readable.
#include <chrono>
#include <string>

#include "base/error.hpp"
#include "modules/closing_statement/records/detail.hpp"

namespace tb::closing {

// Quick mode, nothing entered, the six default outgoings over the year of
// `today`, VAT at 23 %, the standard checklist, both times now.
CsDetail new_cs_statement(const std::string& matter_id, std::chrono::sys_days today);

// Every amount of the document is a finite number. A figure too large to
// hold (it can only come out of a calculation on enormous inputs) would be
// written as null and then refused when read back, so such a document is
// refused before it is stored: "Validation error: Amount too large to hold:
// <member>", naming the first such member.
Result<void> check_amounts_finite(const CsDetail& d);

}  // namespace tb::closing
