#pragma once
// The documents the contract tool lays out itself: the contract for sale as
// PDF and as Word, the searches and requisitions summary and the requisitions
// letter (each as PDF and Word), the map that fills the firm's own Word
// contract template, and the sample template a firm can start from. Each
// builder answers the file's bytes, or the writer's error.
#include <string>
#include <vector>

#include "base/error.hpp"
#include "modules/contract_for_sale/docgen/letterhead.hpp"
#include "modules/contract_for_sale/records/command_results.hpp"
#include "services/docgen/docx_fill.hpp"

namespace tb::cfs {

Result<std::string> contract_pdf(const MatterPayload& data, const CfsLetterhead& lh);
Result<std::string> contract_docx(const MatterPayload& data, const CfsLetterhead& lh);

Result<std::string> searches_summary_pdf(const MatterPayload& data, const CfsLetterhead& lh);
Result<std::string> searches_summary_docx(const MatterPayload& data, const CfsLetterhead& lh);
// `today` is the letter's date as printed ("%d %B %Y").
Result<std::string> requisitions_letter_pdf(const MatterPayload& data, const CfsLetterhead& lh,
                                            const std::string& today);
Result<std::string> requisitions_letter_docx(const MatterPayload& data, const CfsLetterhead& lh,
                                             const std::string& today);

// A special condition's text with the matter's particulars in it: the
// property's address, the proposed completion date as the contract holds it
// (the word "completion" while none is set) and the purchase price. The
// contract's PDF and its Word file fill a condition so, and the firm's Word
// template puts the date in the same form, so that a document carries one
// form of the date. The preview shows the wording as typed.
std::string special_condition_text(std::string_view body, const MatterPayload& data);

// Every placeholder of a firm contract template with its value (24 keys).
docgen::TokenMap fill_contract_template(const MatterPayload& data, const CfsLetterhead& lh);
// A Word document with a placeholder for each part of the contract.
Result<std::string> build_sample_contract_template();

// The placeholders a firm template may use, with what each is filled with.
std::vector<PlaceholderHelpEntry> placeholder_help_entries();

}  // namespace tb::cfs
