#pragma once
// A letter has one salutation and one close, whatever its template holds,
// and names its subject once. A writer that puts its own subject line ("Re:
// Sale of …"), salutation ("Dear Sirs,") and close ("Yours faithfully,")
// around a template's lines, or a letter text into a Word shell, first sees
// which of them the template already carries, so that no letter greets,
// names its subject or signs off twice.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::docgen {

// "Dear …" with its comma or in open punctuation ("Dear Sirs,", "Dear
// Colleagues", "Dear {{client_name}},"): a greeting of a few words, never a
// sentence that opens with "Dear".
bool is_salutation_line(std::string_view line);
// The common closes, any letter case, the comma optional: "Yours
// faithfully", "Yours sincerely", "Yours truly", "Kind regards",
// "Regards", "Best regards", "With kind regards", "Best wishes" and the
// like.
bool is_close_line(std::string_view line);
// "Re: …" (any letter case): the line that names what a letter is about.
bool is_subject_line(std::string_view line);

// A template's lines as a writer places them between its own salutation and
// close. The template's first salutation, wherever it stands, takes the
// place of the writer's, the lines above it (the firm's address block, its
// own subject line) going in `opening`, ahead of the subject; its last
// close, with the few lines it signs with after it (`signature`), takes
// the place of the writer's close. A close with more than that after it
// stays in the body where it is, and the writer adds none (`close` is then
// empty). A template with neither gets the writer's own. A template that
// names its subject keeps its own subject line where it stands, and the
// writer adds none (`subject` is then empty); a writer that names none
// passes an empty `subject`.
struct FramedLetter {
    std::vector<std::string> opening;
    std::optional<std::string> subject;
    std::optional<std::string> salutation;
    std::vector<std::string> body;
    std::optional<std::string> close;
    std::vector<std::string> signature;
    // Whether the template's own signature already names `name` (the firm),
    // so that the writer does not sign with it a second time.
    bool signed_by(std::string_view name) const;
};
FramedLetter frame_letter(std::vector<std::string> lines, std::string_view salutation, std::string_view close,
                          std::string_view subject = {});

// What a Word letter shell carries itself, read from its paragraphs with
// their split runs joined; the paragraphs `left_out` names (lines the fill
// will empty) carry nothing. An unreadable file carries nothing.
struct ShellFrame {
    bool salutation = false;
    bool close = false;
    bool subject = false;
};
ShellFrame docx_letter_frame(std::string_view docx, const std::vector<std::string_view>& left_out = {});

// A letter text put into a shell that carries its own: without its first
// salutation (and the empty line after it) when the shell greets, without
// its first subject line (and the empty line after it) when the shell names
// the subject, and without its last close and the signature after it (and
// the empty lines before it) when the shell signs off.
std::string without_shell_frame(std::string_view text, const ShellFrame& shell);

}  // namespace tb::docgen
