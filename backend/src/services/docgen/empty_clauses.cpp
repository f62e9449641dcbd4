#include "services/docgen/empty_clauses.hpp"

#include <cctype>
#include <optional>
#include <vector>

#include "services/docgen/docx_build.hpp"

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

}  // namespace tb::docgen
