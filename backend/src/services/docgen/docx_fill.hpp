#pragma once
#include "json/siphash.hpp"
// Filling Word templates and reading them back: the one path by which every
// tool turns a DOCX template plus a token map into a finished document, and
// by which it lists a template's placeholders or extracts its plain text.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.hpp"
#include "services/docgen/html_text.hpp"

namespace tb::docgen {

// Token text (delimiters included, matched exactly) -> plain-text value.
using TokenMap = std::unordered_map<std::string, std::string>;

// Escapes a value for WordprocessingML character data: & < > " become
// entities and each line feed becomes a Word line break inside the run.
std::string escape_docx_value(std::string_view value);

// How text that Word split over several runs is joined before filling.
enum class RunMerge {
    // Plain runs (no run properties of their own) and neighbouring text
    // elements of one run are joined; tabs, breaks and formatted runs stay.
    // Then a placeholder typed across runs of different formatting
    // ("{{exec" + bold "utor_names" + "}}") is moved whole into the run it
    // starts in (see join_split_tokens).
    Standard,
    // No joining: a token typed in pieces stays split and is not filled.
    None,
};

// Joins text that Word split over several runs, so that a token typed in
// pieces becomes contiguous (see RunMerge).
std::string merge_split_runs(std::string_view xml, RunMerge variant = RunMerge::Standard);

// Moves each placeholder ("{{key}}", "{key}", "[[key]]", "[key]", "<<key>>",
// "\u00ABkey\u00BB"; a key of at most 80 characters on one line) whose
// text lies over several text elements of one line whole into the first of
// them, taking that run's formatting; the other elements keep the text
// around it. Text elements count as one line when only run boundaries, run
// properties, proofing and bookmark marks stand between them; a tab, a
// break, a field or a paragraph end keeps them apart. Everything else is
// left as it is.
std::string join_split_tokens(std::string_view xml);

// Where a token must sit to be replaced.
enum class TokenMatch {
    // Every occurrence, also inside longer text.
    Anywhere,
    // Only where it stands whole (see `stands_whole`): a token never takes a
    // piece out of a longer word, a longer run of blanks or a wider brace.
    Whole,
};

// Whether `needle`, found at `pos` of `text`, stands whole there. At each end
// of the needle: a letter or digit (any non-ASCII character counts as one)
// must not touch another; a run of a filler or bracket character (blanks,
// underscores, hyphens, dots, braces, square brackets) must take the text's
// whole run, so that "{key}" never matches inside "{{key}}" and fourteen
// hyphens never inside a longer rule; and a single space after a word (a
// printed label such as "County ") must be followed by a blank or the end,
// never by the next word of the form's own text. Other characters, and the
// ends of `text`, bound a needle as they are.
bool stands_whole(std::string_view text, std::size_t pos, std::string_view needle);
// The first position at or after `from` where `needle` stands whole; npos when none.
std::size_t find_whole(std::string_view text, std::string_view needle, std::size_t from = 0);

// Fills every token of `values` in the template's text parts (document,
// headers, footers, notes, docProps/core.xml and app.xml). Tokens are replaced
// in character data and attribute values, never inside markup. A value's line
// feeds become Word line breaks inside text elements; in attribute values and
// in the document properties (parts outside word/) each line break becomes a
// space. Entries keep their order and names; non-text entries are copied
// unchanged. Unknown tokens stay as they are. Errors: Archive (unreadable
// template or writer failure), Other when a filled part would not be
// well-formed XML.
Result<std::string> fill_docx_template(std::string_view template_docx, const TokenMap& values,
                                       RunMerge merge = RunMerge::Standard, TokenMatch match = TokenMatch::Anywhere);

// A filler's failure as a generator answers it: an Other error carrying the
// filler's whole message ("Archive error: Not a zip archive" for a firm file
// that is no Word package), so the user reads what was wrong with the file.
inline AppError app_error_from_error(const AppError& filler_error) { return AppError::other(filler_error.message()); }

// The letters tool's fill (also the firm templates' and the official forms'):
// fill_docx_template with RunMerge::Standard. A firm's shell keeps its own
// line, page and column breaks: a letterhead's address lines and the page
// break before an enclosure are the firm's layout, never run together.
Result<std::string> fill_docx_template_letters(std::string_view template_docx, const TokenMap& values);

// The contract for sale's fill: reads the template file itself and fills the
// token map the contract builds, without joining runs. Error (Other) "Could
// not read template at <path>" when the file cannot be read.
Result<std::string> fill_contract_template_file(const std::filesystem::path& template_path, const TokenMap& values);

// Inserts a "Matter particulars (autofill)" block at the top of the main
// document: rows for `preferred_keys` (in that order) with non-empty values,
// then every other non-empty value sorted by label. Nothing else changes.
Result<std::string> fill_docx_template_with_particulars(std::string_view template_docx, std::string_view title,
                                                        const std::map<std::string, std::string>& values,
                                                        const std::vector<std::string>& preferred_keys);

// One placeholder found in a text.
struct DetectedPlaceholder {
    std::string raw_token;                    // as written, delimiters included
    std::string normalised_key;               // trimmed, lower-case, spaces -> "_"
    std::optional<std::string> mapped_field_key;
    int confidence = 40;                      // 90 when a field key was found
};

// Maps a normalised key to the tool's field key, when the tool has one.
using FieldKeyMapper = std::function<std::optional<std::string>(const std::string& normalised_key)>;
// A tool's tokeniser: the placeholders of a text, each raw token once.
using Tokeniser = std::function<std::vector<DetectedPlaceholder>(std::string_view text)>;

// The common tokeniser: "{{key}}", "{key}", "[[key]]", "[key]", "<<key>>"
// and "\u00ABkey\u00BB", tried in that order over the whole text, each
// distinct raw token listed once where first found. A later form never takes
// text an earlier one took, so a token is listed by its whole form alone
// ("{{key}}", never also "{{key}"). In XML text the angle brackets of
// "<<key>>" appear as "&lt;&lt;key&gt;&gt;"; both spellings are recognised.
std::vector<DetectedPlaceholder> placeholder_patterns(std::string_view text, const FieldKeyMapper& mapper = {});

// The texts of all text parts, in archive order. Archive error on a bad
// package or a text part that cannot be read; other entries are not read.
Result<std::vector<std::string>> read_template_part(std::string_view template_docx);

// Every placeholder of the template, once, in order of first discovery. Never
// fails: an unreadable package gives an empty list.
std::vector<DetectedPlaceholder> detect_docx_placeholders(std::string_view template_docx,
                                                          const Tokeniser& tokeniser = {});

// The plain text of the template: one line per non-blank paragraph.
Result<std::string> extract_docx_text(std::string_view template_docx);

// Each text of the file's text parts (the character data of one run once
// split runs are joined, decoded) that `emptied` picks, as a token the filler
// empties whole: the filler takes the longest token at a place, so such a
// text goes before the placeholders inside it. An unreadable file gives none.
TokenMap emptied_texts(std::string_view template_docx, const std::function<bool(std::string_view text)>& emptied);
// The same with any text in place of the emptied one: each text `rewrite`
// answers for, as a token that becomes what it answered.
TokenMap rewritten_texts(std::string_view template_docx,
                         const std::function<std::optional<std::string>(std::string_view text)>& rewrite);
// A plain text with the tokens of `values` replaced as a Word file's are:
// left to right, the longest token at a place, what a value puts in never
// read again.
std::string fill_text_tokens(std::string_view text, const TokenMap& values);


// The template-file and snapshot digests are the record layer's SipHash-1-3.
using json::hash_hex;
using json::siphash13;
using json::template_file_hash;

}  // namespace tb::docgen
