#include "services/docgen/letter_frame.hpp"

#include <algorithm>

#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"

namespace tb::docgen {

namespace {

using Lines = std::vector<std::string>;

bool blank(const std::string& line) { return text::is_blank_text(line); }

// Removes lines[at] and the run of empty lines after it.
void remove_with_gap_after(Lines& lines, std::size_t at) {
    std::size_t end = at + 1;
    while (end < lines.size() && blank(lines[end])) ++end;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.begin() + static_cast<std::ptrdiff_t>(end));
}
// Removes lines[at] to the end and the run of empty lines before it.
void remove_to_end_with_gap_before(Lines& lines, std::size_t at) {
    while (at > 0 && blank(lines[at - 1])) --at;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end());
}

std::string join_lines(const Lines& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

}  // namespace

bool is_salutation_line(std::string_view line) {
    std::string_view t = text::trim_unicode_space(line);
    if (!t.starts_with("Dear ")) return false;
    // Closed punctuation ("Dear Sirs,") or open ("Dear Sirs"): a greeting of
    // a few words, never a sentence that happens to open with "Dear".
    if (t.ends_with(',')) t.remove_suffix(1);
    const std::string_view name = text::trim_unicode_space(t.substr(5));
    if (name.empty() || name.size() > 60 || name.back() == '.') return false;
    if (name.find_first_of(",;:!?") != std::string_view::npos) return false;
    return text::split_words(name).size() <= 6;
}

bool is_subject_line(std::string_view line) {
    return text::lower_ascii(text::trim_unicode_space(line)).starts_with("re:");
}

bool is_close_line(std::string_view line) {
    std::string t = text::lower_ascii(text::trim_unicode_space(line));
    if (!t.empty() && t.back() == ',') t.pop_back();
    static constexpr std::string_view kCloses[] = {
        "yours faithfully", "yours sincerely", "yours truly",      "kind regards", "kindest regards",
        "best regards",     "warm regards",    "with kind regards", "with best regards", "regards",
        "best wishes",      "with best wishes"};
    return std::find(std::begin(kCloses), std::end(kCloses), t) != std::end(kCloses);
}

namespace {

// The lines a letter signs with after its close ("J. Kilbride", "Solicitor",
// "{{firm_name}}"): a few short lines, none of them a letter's own part.
constexpr std::size_t kSignatureLines = 4;
bool signs_off_with(const Lines& lines, std::size_t close) {
    std::size_t written = 0;
    for (std::size_t i = close + 1; i < lines.size(); ++i) {
        if (blank(lines[i])) continue;
        if (++written > kSignatureLines || is_salutation_line(lines[i]) || is_close_line(lines[i]) ||
            is_subject_line(lines[i]))
            return false;
    }
    return true;
}

// lines[from, to) without the empty lines at either end.
Lines written_between(const Lines& lines, std::size_t from, std::size_t to) {
    while (from < to && blank(lines[from])) ++from;
    while (to > from && blank(lines[to - 1])) --to;
    return Lines(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.begin() + static_cast<std::ptrdiff_t>(to));
}

}  // namespace

FramedLetter frame_letter(Lines lines, std::string_view salutation, std::string_view close,
                          std::string_view subject) {
    FramedLetter out;
    if (!subject.empty() && std::none_of(lines.begin(), lines.end(), [](const auto& l) { return is_subject_line(l); }))
        out.subject = std::string(subject);
    out.salutation = std::string(salutation);
    out.close = std::string(close);
    // The template's greeting stands where the writer's would, whether it
    // opens the template or comes after the lines that head it (the firm's
    // address block, its own subject line): those go before it.
    const auto greeting = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return is_salutation_line(l); });
    if (greeting != lines.end()) {
        const auto at = static_cast<std::size_t>(greeting - lines.begin());
        out.salutation = lines[at];
        out.opening = written_between(lines, 0, at);
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(at));
        remove_with_gap_after(lines, 0);
    }
    // Its close, with the lines it signs with, stands where the writer's
    // would; a close in the middle of the text stays there and the writer
    // adds none.
    std::optional<std::size_t> last_close;
    for (std::size_t i = lines.size(); i > 0; --i)
        if (is_close_line(lines[i - 1])) {
            last_close = i - 1;
            break;
        }
    if (last_close && signs_off_with(lines, *last_close)) {
        out.close = lines[*last_close];
        out.signature = written_between(lines, *last_close + 1, lines.size());
        remove_to_end_with_gap_before(lines, *last_close);
    } else if (last_close) {
        out.close.reset();
    }
    out.body = std::move(lines);
    return out;
}

bool FramedLetter::signed_by(std::string_view name) const {
    const std::string_view wanted = text::trim_unicode_space(name);
    return !wanted.empty() && std::any_of(signature.begin(), signature.end(), [&](const std::string& l) {
        return text::trim_unicode_space(l) == wanted;
    });
}

ShellFrame docx_letter_frame(std::string_view docx, const std::vector<std::string_view>& left_out) {
    ShellFrame out;
    auto words = extract_docx_text(docx);
    if (!words.ok()) return out;
    for (const auto& line : split_body_lines(words.value())) {
        if (std::find(left_out.begin(), left_out.end(), text::trim_unicode_space(line)) != left_out.end()) continue;
        out.salutation = out.salutation || is_salutation_line(line);
        out.close = out.close || is_close_line(line);
        out.subject = out.subject || is_subject_line(line);
    }
    return out;
}

std::string without_shell_frame(std::string_view text, const ShellFrame& shell) {
    if (!shell.salutation && !shell.close && !shell.subject) return std::string(text);
    Lines lines = split_body_lines(text);
    auto remove_first = [&](bool (*is)(std::string_view)) {
        auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return is(l); });
        if (it != lines.end()) remove_with_gap_after(lines, static_cast<std::size_t>(it - lines.begin()));
    };
    if (shell.salutation) remove_first(is_salutation_line);
    if (shell.subject) remove_first(is_subject_line);
    if (shell.close) {
        auto it = std::find_if(lines.rbegin(), lines.rend(), [](const auto& l) { return is_close_line(l); });
        if (it != lines.rend()) remove_to_end_with_gap_before(lines, static_cast<std::size_t>(lines.rend() - it - 1));
    }
    return join_lines(lines);
}

}  // namespace tb::docgen
