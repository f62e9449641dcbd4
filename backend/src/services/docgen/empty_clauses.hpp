#pragma once
// Clauses, sentences, headings and phrases that would print with nothing to
// say ("3. {{declaration_body}}" with no body, an empty "5."), left out before
// a text is filled; when clauses go, those that stay are numbered again so
// that the numbering closes up.
#include <functional>
#include <string>
#include <string_view>

#include "services/docgen/docx_fill.hpp"

namespace tb::docgen {

// Whether a field's value leaves its words with nothing to say: blank, or
// nothing but ASCII punctuation, as the place of signing of a firm with
// neither town nor county (", "). A letter, a digit or any character beyond
// ASCII ("—" for a date not given) is something.
bool says_nothing(std::string_view value);

// A sentence left with nothing to say: a paragraph that ends a sentence
// (".", "?" or "!", a closing bracket or quote after it allowed) and holds
// placeholders (found by `tokeniser`), none of which has a value ("We refer
// to the Contract for Sale dated {{contract_date}}." on a matter whose
// contract date is not known). Filled, it would print "dated ."; it is left
// out instead.
bool is_empty_sentence(std::string_view paragraph, const Tokeniser& tokeniser,
                       const std::function<bool(const DetectedPlaceholder&)>& has_value);
// The text without its empty sentences, each line that is one going with one
// empty line beside it; the text as it was when there is none.
std::string drop_empty_sentences(std::string_view text, const Tokeniser& tokeniser,
                                 const std::function<bool(const DetectedPlaceholder&)>& has_value);

// The parts of a phrase left with nothing to say, gone with their separators
// as `joined_present` drops an empty part: in each line, a part between
// ", " that holds only fields without a value (found by `tokeniser`),
// besides at most the word "of", "at" or "by" that brings them in, is left out
// ("I, {declarant_name}, of {declarant_address}, {declarant_occupation},
// SOLEMNLY ..." for a declarant with no address or occupation reads "I,
// Aoife Byrne, SOLEMNLY ..."); inside a part that stays, an empty field
// brought in by "of", "at" or "by" before a space or the part's end goes with the
// word ("Declared at {place} this" reads "Declared this", "Prepared by
// {firm_name} for internal use" "Prepared for internal use"; "dated" and
// "on" bring in a date, before a full stop too: "for completion on {date}."
// reads "for completion."); any other empty field after a word, which cannot
// go without leaving the sentence unfinished, reads "(not yet known)"
// ("payable to (not yet known).", "the budget for (not yet known), the
// sinking fund"), the one form of an empty field throughout the text; one
// in a greeting, after another field or opening its part goes with the
// space beside it. The particulars of a heading set apart
// by a dash (" — ", " – ", " - ") go as the parts between commas do ("Re:
// {reference} — Unit {unit}" reads "Re: Unit 4"); a label that opens the
// line or a " | " group ("Re:", "Tel:") goes when nothing is left after it,
// and a line so emptied is left out. A salutation to nobody named ("Dear
// {client_name},") reads "Dear Sir or Madam,". A line left with only the verb
// that brought its particulars in ("Prepared by {firm_name}" with no firm
// named) is left out. A line without an empty field stays as it is.
std::string drop_empty_parts(std::string_view text, const Tokeniser& tokeniser,
                             const std::function<bool(const DetectedPlaceholder&)>& has_value);
// A heading in bold marks ("**Specific gifts**") whose lines under it, up to
// the next empty line or heading, all hold fields none of which has a value
// would stand over nothing: it goes with them and one empty line beside it.
std::string drop_empty_headings(std::string_view text, const Tokeniser& tokeniser,
                                const std::function<bool(const DetectedPlaceholder&)>& has_value);
// Whether a sentence whose every field is empty is left out: in a letter or
// a declaration, yes; in a text that asks for what it lacks (a requisition
// "Confirm ... not less than {{term}} years.") it stays.
enum class EmptySentences { stay, left_out };
// Everything of a text left with nothing to say, in turn: its headings over
// nothing (`drop_empty_headings`); its numbered lines
// with nothing but empty fields after the number, or with no text at all (and
// with `left_out`, those that are empty sentences), the clauses kept numbered
// 1, 2, 3 again where they were so numbered; then with `left_out` its other empty
// sentences (`drop_empty_sentences`); then its empty parts
// (`drop_empty_parts`).
std::string drop_empty_text(std::string_view text, const Tokeniser& tokeniser,
                            const std::function<bool(const DetectedPlaceholder&)>& has_value,
                            EmptySentences sentences = EmptySentences::stay);
// The same in a Word file, each of its texts a paragraph of its own: each text
// the rules change, as a token whose value is the changed text filled from
// `fill` (an emptied line as an empty text, a numbered line after it numbered
// again). A number alone in its text ("3." in a run of its own) stays, its
// clause's text being in another.
TokenMap empty_text_tokens(std::string_view docx, const Tokeniser& tokeniser,
                           const std::function<bool(const DetectedPlaceholder&)>& has_value, const TokenMap& fill,
                           EmptySentences sentences = EmptySentences::stay);

}  // namespace tb::docgen
