#pragma once
// The fixed pieces of text a declaration's merge fields are made of: the
// commissioner block, the signature lines, the place of declaration, the
// jurat, money and the long date. Pure: the caller passes the firm's values
// and the day.
#include <chrono>
#include <string>
#include <string_view>

#include "modules/statutory_declarations/records/enums.hpp"

namespace tb::declarations {

// "_________________________\n<name>[\nPractising Certificate No. <pc>]\n
// Commissioner for Oaths / Practising Solicitor"; a blank solicitor name
// gives the firm's name, a blank certificate leaves its line out.
std::string sda_commissioner_block(std::string_view solicitor_name, std::string_view practising_certificate,
                                   std::string_view firm_name);
// Where the person making the declaration or swearing the affidavit signs:
// two line breaks, 25 underscores, a line break, that person's name (or
// "Declarant" / "Deponent" when the matter names nobody), a line break. The
// firm never signs here; it appears only in the commissioner's block.
std::string sda_signature_block(std::string_view signer_name, DeclarationKind kind);
// "<city>, <county>"; a part left empty goes with its comma.
std::string sda_place(std::string_view city, std::string_view county);
// A declaration's jurat: the stored text, or the default sentence when it is
// empty (never trimmed). An affidavit's is always the oath's own sentence,
// "Sworn before me by the above-named deponent who is personally known to me."
std::string sda_jurat(std::string_view stored, DeclarationKind kind = DeclarationKind::statutory);
// "EUR 12.50": two decimals, no thousands separator.
std::string sda_money(double euros);

}  // namespace tb::declarations
