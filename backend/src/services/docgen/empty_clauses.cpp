#include "services/docgen/empty_clauses.hpp"

#include <cctype>
#include <algorithm>
#include <optional>
#include <vector>

#include "base/text_trim.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/merge_values.hpp"

namespace tb::docgen {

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

std::string drop_empty_clauses(std::string_view text, const Tokeniser& tokeniser,
                               const std::function<bool(const DetectedPlaceholder&)>& has_value) {
    std::vector<std::string> lines = split_body_lines(text);
    std::vector<Clause> clauses;
    for (std::size_t i = 0; i < lines.size();) {
        auto head = clause_head(lines[i]);
        if (!head) {
            ++i;
            continue;
        }
        Clause cl{i, i, *head};
        std::size_t j = i + 1;
        while (j < lines.size() && !is_empty_line(lines[j]) && !clause_head(lines[j])) ++j;
        cl.last = j - 1;
        std::string body = lines[i].substr(head->text_at);
        for (std::size_t k = i + 1; k <= cl.last; ++k) body += "\n" + lines[k];
        if (is_empty_line(body)) {
            cl.dropped = true;
        } else {
            auto found = tokeniser ? tokeniser(body) : placeholder_patterns(body);
            bool any_value = false;
            for (const auto& p : found)
                if (has_value(p)) any_value = true;
            cl.dropped = !found.empty() && !any_value;
        }
        clauses.push_back(cl);
        i = j;
    }
    bool any_dropped = false;
    bool in_order = !clauses.empty();
    for (std::size_t k = 0; k < clauses.size(); ++k) {
        any_dropped = any_dropped || clauses[k].dropped;
        if (clauses[k].head.number != static_cast<int>(k) + 1) in_order = false;
    }
    if (!any_dropped) return std::string(text);

    std::vector<bool> keep(lines.size(), true);
    int next = 1;
    for (const auto& cl : clauses) {
        if (cl.dropped) {
            for (std::size_t k = cl.first; k <= cl.last; ++k) keep[k] = false;
            // One empty line beside the clause goes with it: the one after,
            // else the one before.
            if (cl.last + 1 < lines.size() && is_empty_line(lines[cl.last + 1])) keep[cl.last + 1] = false;
            else if (cl.first > 0 && is_empty_line(lines[cl.first - 1]) && keep[cl.first - 1]) keep[cl.first - 1] = false;
            continue;
        }
        if (in_order) {
            std::string& line = lines[cl.first];
            const std::size_t dot = line.find('.');
            line = std::to_string(next) + line.substr(dot);
        }
        ++next;
    }
    return kept_lines(lines, keep);
}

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

TokenMap empty_sentence_tokens(std::string_view docx, const Tokeniser& tokeniser,
                               const std::function<bool(const DetectedPlaceholder&)>& has_value) {
    return emptied_texts(docx, [&](std::string_view t) { return is_empty_sentence(t, tokeniser, has_value); });
}

namespace {

// The words that bring in a particular of a phrase: "of <address>", "at
// <place>", "by <firm>".
bool is_lead_word(std::string_view word) { return word == "of" || word == "at" || word == "by"; }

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

// The empty fields of a part that stays, each with what only served it: one
// brought in by "of", "at" or "by" and followed by a space or the part's end goes
// with the word ("Declared at {place} this" reads "Declared this"); one after
// a space and before a space, a comma, a semicolon, a colon or the part's end
// goes with that space, and one that opens the part with the space after it,
// so that no double space and no " ," is left.
std::string without_empty_fields(std::string part, const std::vector<std::string>& empty) {
    for (const auto& token : empty) {
        for (std::size_t from = 0, at; (at = part.find(token, from)) != std::string::npos;) {
            const std::size_t end = at + token.size();
            const bool open_end = end == part.size() || part[end] == ' ';
            const bool clause_end = open_end || std::string_view(",;:").find(part[end]) != std::string_view::npos;
            std::size_t cut = std::string::npos, stop = end;
            if (at == 0) {
                if (open_end) {
                    cut = 0;
                    if (stop < part.size()) ++stop;
                }
            } else if (part[at - 1] == ' ') {
                std::size_t word = at - 1;
                while (word > 0 && part[word - 1] != ' ') --word;
                if (open_end && is_lead_word(std::string_view(part).substr(word, at - 1 - word))) {
                    cut = word > 0 ? word - 1 : 0;
                    if (word == 0 && stop < part.size()) ++stop;
                } else if (clause_end) {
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
    // A line of particulars joins its parts with ", ", and a contact line its
    // groups with " | " ("Tel: {phone} | Email: {email}").
    std::vector<std::string> groups;
    for (const auto& group : split_at(line, " | ")) {
        std::vector<std::string> kept;
        for (auto& part : split_at(group, ", "))
            if (!is_empty_part(part, empty, all)) kept.push_back(without_empty_fields(std::move(part), empty));
        groups.push_back(joined_present(kept, ", "));
    }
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
        out += line_without_empty_parts(line, tokeniser, has_value);
        if (cr) out += '\r';
        if (nl == std::string_view::npos) return out;
        out += '\n';
        start = nl + 1;
    }
}

TokenMap empty_part_tokens(std::string_view docx, const Tokeniser& tokeniser,
                           const std::function<bool(const DetectedPlaceholder&)>& has_value, const TokenMap& fill) {
    return rewritten_texts(docx, [&](std::string_view t) -> std::optional<std::string> {
        const std::string kept = drop_empty_parts(t, tokeniser, has_value);
        if (kept == t) return std::nullopt;
        return fill_text_tokens(kept, fill);
    });
}

}  // namespace tb::docgen
