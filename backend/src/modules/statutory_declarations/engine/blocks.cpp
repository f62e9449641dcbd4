/*
 * Assembles the text that sda_render_context puts into the merge fields for signing, place and
 * jurat. The functions keep no state and return new strings.
 */
#include "modules/statutory_declarations/engine/blocks.hpp"

#include <array>
#include <cstdio>

#include "modules/statutory_declarations/tool_id.hpp"
#include "services/docgen/merge_values.hpp"
#include "base/euro_text.hpp"

namespace tb::declarations {

namespace {

constexpr std::string_view kSignatureLine = "_________________________";

// Looks for any character other than ASCII whitespace. Callers use it only to choose a fallback;
// the chosen value is printed untrimmed.
bool has_text(std::string_view s) {
    for (char ch : s)
        if (!(ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v')) return true;
    return false;
}

}  // namespace

std::string sda_commissioner_block(std::string_view solicitor_name, std::string_view practising_certificate,
                                   std::string_view firm_name) {
    std::string out(kSignatureLine);
    out += '\n';
    out += has_text(solicitor_name) ? solicitor_name : firm_name;
    if (has_text(practising_certificate)) {
        out += "\nPractising Certificate No. ";
        out += practising_certificate;
    }
    out += "\nCommissioner for Oaths / Practising Solicitor";
    return out;
}

std::string sda_signature_block(std::string_view signer_name, DeclarationKind kind) {
    // The view borrows from the argument or a literal, so it is copied into the result before
    // returning.
    const std::string_view name =
        has_text(signer_name) ? signer_name : (kind == DeclarationKind::affidavit ? "Deponent" : "Declarant");
    return "\n\n" + std::string(kSignatureLine) + "\n" + std::string(name) + "\n";
}

std::string sda_place(std::string_view city, std::string_view county) {
    return docgen::city_and_county(city, county);
}

std::string sda_jurat(std::string_view stored, DeclarationKind kind) {
    // Checked first, so the firm's stored wording never reaches an affidavit.
    if (kind == DeclarationKind::affidavit) return kAffidavitJurat;
    // Tests for empty, not blank: a stored text of spaces is kept as it is.
    return stored.empty() ? std::string(kDefaultJurat) : std::string(stored);
}

std::string sda_money(double euros) {
    return "EUR " + money::fixed_decimals(euros, 2);
}

}  // namespace tb::declarations
