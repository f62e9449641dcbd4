#include "services/docgen/empty_clauses.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "base/text_trim.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/merge_values.hpp"

namespace tb::docgen {

bool says_nothing(std::string_view value) {
    for (unsigned char ch : value)
        if (ch >= 0x80 || std::isalnum(ch)) return false;
    return true;
}


namespace {

struct ClauseHead {
    int number = 0;
    std::size_t text_at = 0;  // where the clause's own text starts in the line
};

// "12. text" or "12." alone: the number and where the text starts.
std::optional<ClauseHead> clause_head(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && i < 4 && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == 0 || i >= 4 || i >= line.size() + 1) return std::nullopt;
    if (i >= line.size() || line[i] != '.') return std::nullopt;
    if (i + 1 < line.size() && line[i + 1] != ' ' && line[i + 1] != '\t') return std::nullopt;
    return ClauseHead{std::stoi(std::string(line.substr(0, i))), i + 1};
}

bool is_empty_line(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// The lines kept, joined by line feeds.
std::string kept_lines(const std::vector<std::string>& lines, const std::vector<bool>& keep) {
    std::string out;
    bool first = true;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!keep[k]) continue;
        if (!first) out += '\n';
        out += lines[k];
        first = false;
    }
    return out;
}

struct Clause {
    std::size_t first = 0, last = 0;  // lines, inclusive
    ClauseHead head;
    bool dropped = false;
};

}  // namespace

namespace {

// How the clauses of a text are read: a clause is its numbered line alone,
// and goes when it has nothing but empty fields after its number
// ("3. {{declaration_body}}"), or, with `sentences`, when it is a sentence
// whose every field is empty. With `keep_bare_heads`, a clause with no text
// after its number stays (in a Word file the number may be a run of its own,
// its text in the next).
struct ClauseReading {
    bool keep_bare_heads = false;
    bool sentences = false;
};

bool holds_only_empty_fields(std::string_view text, const std::vector<DetectedPlaceholder>& found,
                             const std::function<bool(const DetectedPlaceholder&)>& has_value) {
    std::string rest(text);
    for (const auto& p : found) {
        if (has_value(p)) return false;
        for (std::size_t at; (at = rest.find(p.raw_token)) != std::string::npos;) rest.erase(at, p.raw_token.size());
    }
    return !found.empty() && rest.find_first_not_of(" \t.;:,") == std::string::npos;
}

// Which lines of `lines` stay, the clauses' heads renumbered in place.
std::vector<bool> plan_clauses(std::vector<std::string>& lines, const Tokeniser& tokeniser,
                               const std::function<bool(const DetectedPlaceholder&)>& has_value,
                               const ClauseReading& reading) {
    std::vector<Clause> clauses;
    for (std::size_t i = 0; i < lines.size();) {
        auto head = clause_head(lines[i]);
        if (!head) {
            ++i;
            continue;
        }
        Clause cl{i, i, *head};
        const std::string body = lines[i].substr(head->text_at);
        if (is_empty_line(body)) {
            cl.dropped = !reading.keep_bare_heads;
        } else {
            auto found = tokeniser ? tokeniser(body) : placeholder_patterns(body);
            cl.dropped = holds_only_empty_fields(body, found, has_value) ||
                         (reading.sentences && is_empty_sentence(body, tokeniser, has_value));
        }
        clauses.push_back(cl);
        ++i;
    }
    bool any_dropped = false;
    bool in_order = !clauses.empty();
    for (std::size_t k = 0; k < clauses.size(); ++k) {
        any_dropped = any_dropped || clauses[k].dropped;
        if (clauses[k].head.number != static_cast<int>(k) + 1) in_order = false;
    }
    std::vector<bool> keep(lines.size(), true);
    if (!any_dropped) return keep;
    int next = 1;
    for (const auto& cl : clauses) {
        if (cl.dropped) {
            for (std::size_t k = cl.first; k <= cl.last; ++k) keep[k] = false;
            // One empty line beside the clause goes with it, where it stood
            // apart ("2. a\n\n3. b\n\n4. c"): the one after, else the one
            // before. A clause that closes a block ("8. x\n9.\n\nYours
            // faithfully") leaves the block's empty line in place.
            const bool open_before = cl.first == 0 || is_empty_line(lines[cl.first - 1]);
            const bool open_after = cl.last + 1 >= lines.size() || is_empty_line(lines[cl.last + 1]);
            if (!open_before || !open_after) continue;
            if (cl.last + 1 < lines.size()) keep[cl.last + 1] = false;
            else if (cl.first > 0 && keep[cl.first - 1]) keep[cl.first - 1] = false;
            continue;
        }
        if (in_order) {
            std::string& line = lines[cl.first];
            const std::size_t dot = line.find('.');
            line = std::to_string(next) + line.substr(dot);
        }
        ++next;
    }
    return keep;
}

}  // namespace

bool is_empty_sentence(std::string_view paragraph, const Tokeniser& tokeniser,
                       const std::function<bool(const DetectedPlaceholder&)>& has_value) {
    std::string_view t = paragraph;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    // A closing bracket or quote may follow the full stop: "(see clause 4.)",
    // "âas agreed.â".
    for (bool stripped = true; stripped && !t.empty();) {
        stripped = false;
        for (std::string_view close : {")", "\"", "'", "â", "â"})
            if (t.size() > close.size() && t.ends_with(close)) {
                t.remove_suffix(close.size());
                stripped = true;
            }
    }
    if (t.empty() || std::string_view(".?!").find(t.back()) == std::string_view::npos) return false;
    const auto found = tokeniser ? tokeniser(paragraph) : placeholder_patterns(paragraph);
    if (found.empty()) return false;
    for (const auto& p : found)
        if (has_value(p)) return false;
    return true;
}

std::string drop_empty_sentences(std::string_view text, const Tokeniser& tokeniser,
                                 const std::function<bool(const DetectedPlaceholder&)>& has_value) {
    std::vector<std::string> lines = split_body_lines(text);
    std::vector<bool> keep(lines.size(), true);
    bool any = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!is_empty_sentence(lines[i], tokeniser, has_value)) continue;
        any = true;
        keep[i] = false;
        if (i + 1 < lines.size() && is_empty_line(lines[i + 1])) keep[i + 1] = false;
        else if (i > 0 && is_empty_line(lines[i - 1]) && keep[i - 1]) keep[i - 1] = false;
    }
    if (!any) return std::string(text);
    return kept_lines(lines, keep);
}

namespace {

// The words that bring in a particular of a phrase: "of <address>", "at
// <place>", "by <firm>", "dated <date>", "on <date>".
bool is_date_word(std::string_view word) { return word == "dated" || word == "on"; }
bool is_lead_word(std::string_view word) { return word == "of" || word == "at" || word == "by" || is_date_word(word); }

std::string without_tokens(std::string part, const std::vector<std::string>& tokens) {
    for (const auto& t : tokens) {
        for (std::size_t at; (at = part.find(t)) != std::string::npos;) part.erase(at, t.size());
    }
    return part;
}

bool holds_any(std::string_view part, const std::vector<std::string>& tokens) {
    for (const auto& t : tokens)
        if (part.find(t) != std::string_view::npos) return true;
    return false;
}

// A part of a comma-separated phrase that says nothing: it holds fields, none
// of which has a value, and besides them at most the word that brings them
// in ("{declarant_occupation}", "of {declarant_address}").
bool is_empty_part(std::string_view part, const std::vector<std::string>& empty, const std::vector<std::string>& all) {
    if (!holds_any(part, empty)) return false;
    const std::string rest = without_tokens(std::string(part), empty);
    if (holds_any(rest, all)) return false;
    const std::string_view words = text::trim_unicode_space(rest);
    return words.empty() || is_lead_word(words);
}

// What a document says in place of a value the matter does not have yet.
constexpr std::string_view kNotYetKnown = "(not yet known)";

// The empty fields of a part that stays, each with what only served it: one
// brought in by "of", "at" or "by" and followed by a space or the part's end goes
// with the word ("Declared at {place} this" reads "Declared this"), and one
// that opens the part goes with the space after it. One that stands after a
// word in the sentence cannot go without leaving it unfinished ("the budget
// for {year}, the sinking fund", "a certificate from {company};", "not less
// than {term} years"): it says that its value is not yet known, as every
// such field of the document does. In a greeting, or after another field,
// it goes with the space before it. `before_comma` says that the part is
// followed by ", ".
std::string without_empty_fields(std::string part, const std::vector<std::string>& empty, bool before_comma) {
    // A greeting names whom it has, and goes with no word in place of a name.
    const bool greeting = text::trim_unicode_space(part).starts_with("Dear ");
    // A bracket that holds nothing but an empty field goes with the space
    // before it: "the year ending {end} ({period})".
    for (const auto& token : empty)
        for (const std::string& bracket : {" (" + token + ")", "(" + token + ")"})
            for (std::size_t at; (at = part.find(bracket)) != std::string::npos;) part.erase(at, bracket.size());
    for (const auto& token : empty) {
        for (std::size_t from = 0, at; (at = part.find(token, from)) != std::string::npos;) {
            const std::size_t end = at + token.size();
            const bool open_end = end == part.size() || part[end] == ' ';
            const bool ends_clause = (end == part.size() && before_comma) ||
                                     (end < part.size() && std::string_view(",;:.)").find(part[end]) != std::string_view::npos);
            // "for completion on {date}." reads "for completion.": a date's
            // word goes with it before the full stop too ("the estate of
            // {deceased}." is the sentence's own business).
            const bool sentence_end = open_end || part[end] == '.';
            std::size_t cut = std::string::npos, stop = end;
            if (at == 0) {
                if (open_end) {
                    cut = 0;
                    if (stop < part.size()) ++stop;
                }
            } else if (part[at - 1] == ' ') {
                std::size_t word = at - 1;
                while (word > 0 && part[word - 1] != ' ') --word;
                const std::string_view lead = std::string_view(part).substr(word, at - 1 - word);
                // After another field (a name in parts), it goes as that
                // field's neighbour: "{first} {middle} {last}".
                const bool after_field = lead.find('{') != std::string_view::npos;
                if (is_lead_word(lead) && (open_end || (sentence_end && is_date_word(lead)))) {
                    cut = word > 0 ? word - 1 : 0;
                    if (word == 0 && stop < part.size()) ++stop;
                } else if (!greeting && !after_field) {
                    part.replace(at, token.size(), kNotYetKnown);
                    from = at + kNotYetKnown.size();
                    continue;
                } else if (open_end || ends_clause) {
                    cut = at - 1;
                }
            }
            if (cut == std::string::npos) {
                from = end;
                continue;
            }
            part.erase(cut, stop - cut);
            from = cut;
        }
    }
    return part;
}

// The pieces of `text` between `separator`s, in order.
std::vector<std::string> split_at(std::string_view text, std::string_view separator) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + separator.size();
    }
}

// The pieces of a phrase with the empty ones left out, each as `joined_present`
// drops an empty part: the pieces between `separators[0]` (each split at the
// next separators in turn), the last level being the ", " parts.
std::string without_empty_pieces(std::string_view text, const std::vector<std::string_view>& separators,
                                 const std::vector<std::string>& empty, const std::vector<std::string>& all,
                                 bool before_comma = false) {
    if (separators.empty()) {
        if (is_empty_part(text, empty, all)) return "";
        return without_empty_fields(std::string(text), empty, before_comma);
    }
    const std::vector<std::string_view> rest(separators.begin() + 1, separators.end());
    std::vector<std::string> kept;
    std::vector<std::string> pieces = split_at(text, separators.front());
    // The last piece, empty but for the full stop that ends the sentence
    // ("of Unit {unit}, {development}."), goes and leaves its stop to the
    // piece before it.
    if (const std::string& last = pieces.back();
        pieces.size() > 1 && holds_any(last, empty) && !holds_any(without_tokens(last, empty), all)) {
        const std::string words(text::trim_unicode_space(without_tokens(last, empty)));
        if (!words.empty() && words.find_first_not_of(".;:!?") == std::string::npos) {
            pieces.pop_back();
            pieces.back() += words;
        }
    }
    const bool commas = separators.front() == ", ";
    for (std::size_t i = 0; i < pieces.size(); ++i)
        kept.push_back(without_empty_pieces(pieces[i], rest, empty, all, commas && i + 1 < pieces.size()));
    return joined_present(kept, separators.front());
}

// A label that opens a line or a contact group ("Re: ", "Tel: ", "Our ref:
// "): up to four words and a colon, with no field in it; its length with the
// space after it, or 0 when the text does not open with one.
std::size_t label_length(std::string_view text, const std::vector<std::string>& all) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 30) return 0;
    const std::string_view label = text.substr(0, colon);
    if (holds_any(label, all) || label.front() == ' ') return 0;
    if (std::count(label.begin(), label.end(), ' ') > 3) return 0;
    for (char ch : label)
        if (!std::isalpha(static_cast<unsigned char>(ch)) && std::string_view(" '&/.()").find(ch) == std::string_view::npos)
            return 0;
    if (colon + 1 < text.size() && text[colon + 1] != ' ') return 0;
    return colon + 1 < text.size() ? colon + 2 : colon + 1;
}

// A contact group or a line without its empty parts: a label before nothing
// goes with it ("Tel: {phone}" with no phone is left out whole), one before
// something stays with what is left ("Re: {reference} — Unit {unit}" with
// no reference reads "Re: Unit 4").
std::string group_without_empty_parts(std::string_view group, const std::vector<std::string>& empty,
                                      const std::vector<std::string>& all) {
    // A heading's particulars are set apart by a dash ("Re: 2026/0001 —
    // 4 Main Street"), the particulars of a party by commas.
    static const std::vector<std::string_view> kSeparators = {" \xE2\x80\x94 ", " \xE2\x80\x93 ", " - ", ", "};
    const std::size_t label = label_length(group, all);
    const std::string_view body = group.substr(label);
    if (label == 0 || !holds_any(body, all)) return without_empty_pieces(group, kSeparators, empty, all);
    const std::string rest = without_empty_pieces(body, kSeparators, empty, all);
    if (text::trim_unicode_space(rest).empty()) return "";
    return std::string(group.substr(0, label)) + rest;
}

// "Dear {client_name}," (or "Dear {client_name}" in open punctuation) for
// nobody named: the salutation a letter to an unnamed reader takes, in the
// letter's own punctuation.
std::optional<std::string> unnamed_salutation(std::string_view line, const std::vector<std::string>& empty,
                                              const std::vector<std::string>& all) {
    const std::string_view t = text::trim_unicode_space(line);
    if (!t.starts_with("Dear ")) return std::nullopt;
    const bool comma = t.ends_with(",");
    const std::string_view name = t.substr(5, t.size() - 5 - (comma ? 1 : 0));
    if (!holds_any(name, empty)) return std::nullopt;
    const std::string rest = without_tokens(std::string(name), empty);
    if (holds_any(rest, all) || !text::trim_unicode_space(rest).empty()) return std::nullopt;
    return std::string(line.substr(0, line.find_first_not_of(" \t"))) + "Dear Sir or Madam" + (comma ? "," : "");
}

// A line that would say only the verb of its particulars ("Prepared by
// {firm_name}" or "Prepared by {firm_name} on {date}." with neither): every
// field on it empty, and besides them one word and the words that brought
// them in. Left as "Prepared", it would end the document mid-phrase.
bool is_byline_to_nobody(std::string_view line, const std::vector<std::string>& empty,
                         const std::vector<std::string>& all) {
    std::string rest = without_tokens(std::string(line), empty);
    if (holds_any(rest, all)) return false;
    std::string_view words = text::trim_unicode_space(rest);
    if (words.ends_with('.')) words.remove_suffix(1);
    const std::vector<std::string> parts = split_at(text::trim_unicode_space(words), " ");
    if (parts.size() < 2 || parts.front().empty()) return false;
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (!parts[i].empty() && !is_lead_word(parts[i])) return false;
    return std::all_of(parts.front().begin(), parts.front().end(),
                       [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; });
}

std::string line_without_empty_parts(std::string_view line, const Tokeniser& tokeniser,
                                     const std::function<bool(const DetectedPlaceholder&)>& has_value) {
    std::vector<std::string> empty, all;
    for (const auto& p : tokeniser ? tokeniser(line) : placeholder_patterns(line)) {
        all.push_back(p.raw_token);
        if (!has_value(p)) empty.push_back(p.raw_token);
    }
    // A row of a table drawn in text ("| Service charge | {{amount}} |")
    // keeps every column, empty or not.
    if (empty.empty() || text::trim_unicode_space(line).starts_with("|")) return std::string(line);
    // "{{key}}" goes before the "{key}" inside it.
    auto longest_first = [](const std::string& a, const std::string& b) { return a.size() > b.size(); };
    std::stable_sort(empty.begin(), empty.end(), longest_first);
    std::stable_sort(all.begin(), all.end(), longest_first);
    if (auto salutation = unnamed_salutation(line, empty, all)) return *salutation;
    if (is_byline_to_nobody(line, empty, all)) return "";
    // A contact line joins its groups with " | " ("Tel: {phone} | Email:
    // {email}").
    std::vector<std::string> groups;
    for (const auto& group : split_at(line, " | ")) groups.push_back(group_without_empty_parts(group, empty, all));
    return joined_present(groups, " | ");
}

}  // namespace

std::string drop_empty_parts(std::string_view text, const Tokeniser& tokeniser,
                             const std::function<bool(const DetectedPlaceholder&)>& has_value) {
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        const bool cr = line.ends_with('\r');
        if (cr) line.remove_suffix(1);
        const std::string kept = line_without_empty_parts(line, tokeniser, has_value);
        // A line the rule empties ("Re: {reference}" with no reference) is
        // left out, not printed as a blank line.
        if (!is_empty_line(line) && is_empty_line(kept)) {
            if (nl == std::string_view::npos) {
                if (out.ends_with('\n')) out.pop_back();
                if (out.ends_with('\r')) out.pop_back();
                return out;
            }
            start = nl + 1;
            continue;
        }
        out += kept;
        if (cr) out += '\r';
        if (nl == std::string_view::npos) return out;
        out += '\n';
        start = nl + 1;
    }
}

std::string drop_empty_headings(std::string_view text, const Tokeniser& tokeniser,
                                const std::function<bool(const DetectedPlaceholder&)>& has_value) {
    std::vector<std::string> lines = split_body_lines(text);
    std::vector<bool> keep(lines.size(), true);
    bool any = false;
    auto is_heading = [](std::string_view l) {
        l = text::trim_unicode_space(l);
        return l.size() > 4 && l.starts_with("**") && l.ends_with("**");
    };
    // A line the rules empty: it holds fields, and with none of them filled
    // nothing of it is left to print.
    auto emptied = [&](const std::string& l) {
        const auto found = tokeniser ? tokeniser(l) : placeholder_patterns(l);
        if (found.empty() || std::any_of(found.begin(), found.end(), has_value)) return false;
        std::string bare = l;
        for (const auto& p : found)
            for (std::size_t at; (at = bare.find(p.raw_token)) != std::string::npos;) bare.erase(at, p.raw_token.size());
        return is_empty_line(bare) || is_empty_line(drop_empty_parts(l, tokeniser, has_value));
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!is_heading(lines[i])) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !is_empty_line(lines[end]) && !is_heading(lines[end])) ++end;
        if (end == i + 1) continue;
        bool all_emptied = true;
        for (std::size_t k = i + 1; k < end && all_emptied; ++k) all_emptied = emptied(lines[k]);
        if (!all_emptied) continue;
        any = true;
        for (std::size_t k = i; k < end; ++k) keep[k] = false;
        if (end < lines.size() && is_empty_line(lines[end])) keep[end] = false;
        else if (i > 0 && is_empty_line(lines[i - 1]) && keep[i - 1]) keep[i - 1] = false;
    }
    if (!any) return std::string(text);
    return kept_lines(lines, keep);
}

std::string drop_empty_text(std::string_view text, const Tokeniser& tokeniser,
                            const std::function<bool(const DetectedPlaceholder&)>& has_value, EmptySentences sentences) {
    const bool left_out = sentences == EmptySentences::left_out;
    const std::string without_headings = drop_empty_headings(text, tokeniser, has_value);
    text = without_headings;
    std::vector<std::string> lines = split_body_lines(text);
    const std::vector<bool> keep =
        plan_clauses(lines, tokeniser, has_value, ClauseReading{.sentences = left_out});
    std::string out = std::find(keep.begin(), keep.end(), false) == keep.end() ? std::string(text) : kept_lines(lines, keep);
    if (left_out) out = drop_empty_sentences(out, tokeniser, has_value);
    return drop_empty_parts(out, tokeniser, has_value);
}

TokenMap empty_text_tokens(std::string_view docx, const Tokeniser& tokeniser,
                           const std::function<bool(const DetectedPlaceholder&)>& has_value, const TokenMap& fill,
                           EmptySentences sentences) {
    const bool left_out = sentences == EmptySentences::left_out;
    // The file's texts in order, each a paragraph of its own: an empty line
    // between any two.
    std::vector<std::string> lines;
    rewritten_texts(docx, [&](std::string_view t) -> std::optional<std::string> {
        if (!lines.empty()) lines.emplace_back();
        lines.emplace_back(t);
        return std::nullopt;
    });
    std::vector<std::string> renumbered = lines;
    const std::vector<bool> keep = plan_clauses(
        renumbered, tokeniser, has_value, ClauseReading{.keep_bare_heads = true, .sentences = left_out});
    TokenMap out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (is_empty_line(lines[i]) || out.count(lines[i])) continue;
        std::string kept;
        if (keep[i] && !(left_out && is_empty_sentence(renumbered[i], tokeniser, has_value)))
            kept = drop_empty_parts(renumbered[i], tokeniser, has_value);
        if (kept == lines[i]) continue;
        out.emplace(lines[i], fill_text_tokens(kept, fill));
    }
    return out;
}

}  // namespace tb::docgen
