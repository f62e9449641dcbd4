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

// The first and the last line that is not blank, or none.
std::optional<std::size_t> first_written(const Lines& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!blank(lines[i])) return i;
    return std::nullopt;
}
std::optional<std::size_t> last_written(const Lines& lines) {
    for (std::size_t i = lines.size(); i > 0; --i)
        if (!blank(lines[i - 1])) return i - 1;
    return std::nullopt;
}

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
    const std::string_view t = text::trim_unicode_space(line);
    return t.size() > 6 && t.starts_with("Dear ") && t.back() == ',';
}

bool is_subject_line(std::string_view line) {
    return text::lower_ascii(text::trim_unicode_space(line)).starts_with("re:");
}

bool is_close_line(std::string_view line) {
    std::string t = text::lower_ascii(text::trim_unicode_space(line));
    if (!t.empty() && t.back() == ',') t.pop_back();
    return t == "yours faithfully" || t == "yours sincerely" || t == "yours truly";
}

FramedLetter frame_letter(Lines lines, std::string_view salutation, std::string_view close,
                          std::string_view subject) {
    FramedLetter out;
    if (!subject.empty() && std::none_of(lines.begin(), lines.end(), [](const auto& l) { return is_subject_line(l); }))
        out.subject = std::string(subject);
    out.salutation = std::string(salutation);
    out.close = std::string(close);
    if (auto first = first_written(lines); first && is_salutation_line(lines[*first])) {
        out.salutation = lines[*first];
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(*first));
        remove_with_gap_after(lines, 0);
    } else if (std::any_of(lines.begin(), lines.end(), [](const auto& l) { return is_salutation_line(l); })) {
        out.salutation.reset();
    }
    if (auto last = last_written(lines); last && is_close_line(lines[*last])) {
        out.close = lines[*last];
        remove_to_end_with_gap_before(lines, *last);
    } else if (std::any_of(lines.begin(), lines.end(), [](const auto& l) { return is_close_line(l); })) {
        out.close.reset();
    }
    out.body = std::move(lines);
    return out;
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
