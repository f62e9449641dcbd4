#pragma once
// The forms merge fields print values in, shared by every document tool.
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tb::docgen {

// "EUR 1200.00": two decimals, a minus sign when negative, no separators or
// exponent, however large; an amount that rounds to no cents is "EUR 0.00".
std::string money_eur(double euros);

// A decimal amount as a document prints money: "1234567.50" -> "€1,234,567.50",
// "-12.00" -> "-€12.00". The caller rounds (each tool has its rule); the text
// is grouped as it stands, so nothing passes through a float again.
std::string euro_text(std::string_view decimal);

// A decimal amount in the plain form a document prints money in where its
// kind gives that form: the euro sign, then the decimal as it stands, no
// grouping: "485000.00" -> "€485000.00", "-3.20" -> "€-3.20". The caller
// rounds, as with `euro_text`.
std::string euro_plain(std::string_view decimal);

// A stored date as a document prints it where the document's kind gives the
// date no form of its own (a kind that prints it as stored, or in a set
// form, does so), in words as an Irish letter writes it: "2026-02-20" (or a
// timestamp on that day) -> "20 February 2026". Any other text is printed
// as it stands ("TBC", "end of March"), so a value typed in words keeps the
// words it was given.
std::string date_words(std::string_view stored);

// A stored code as a document prints it, in words: "residential_purchase" ->
// "Residential purchase" (a reader never meets the code itself).
std::string code_words(std::string_view snake);

// A stored enumeration name as a merge field gives it, the variant's own
// name: "residential_purchase" -> "ResidentialPurchase", "post_completion"
// -> "PostCompletion" (a template written for these fields expects them).
std::string variant_name(std::string_view snake);

// The place a document is signed at, as the merge fields give it: the
// firm's city, ", " and its county, both always, so a firm with no city
// prints ", Cork".
std::string city_and_county(std::string_view city, std::string_view county);

// The fields as a document prints them: a place with only its town or only
// its county prints that one alone, not "Kilkenny, " or ", Co. Kilkenny"
// (the fields themselves keep the join, as the firm's details read).
std::map<std::string, std::string> printed_place_fields(std::map<std::string, std::string> fields);

// The firm's signature block under a letter: the solicitor's name, then the
// firm's, each on its own line (an empty one left out).
std::string firm_signature_block(std::string_view solicitor_name, std::string_view firm_name);

// The parts that have something to say, joined by `separator`: a part left
// empty or blank takes its separator with it, so that a firm with no county
// prints "Ennis", not "Ennis,"; empty when every part is.
std::string joined_present(std::initializer_list<std::string_view> parts, std::string_view separator);
std::string joined_present(const std::vector<std::string>& parts, std::string_view separator);

// The firm's contact line, "Tel: <phone> | Email: <email>", a part the firm
// left empty going with its label; empty when both are.
std::string firm_contact_line(std::string_view phone, std::string_view email);

}  // namespace tb::docgen
