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

// "Dear …," ("Dear Sirs,", "Dear Sir/Madam,", "Dear {{client_name}},").
bool is_salutation_line(std::string_view line);
// "Yours faithfully,", "Yours sincerely," or "Yours truly," (any letter
// case, the comma optional).
bool is_close_line(std::string_view line);
// "Re: …" (any letter case): the line that names what a letter is about.
bool is_subject_line(std::string_view line);

// A template's lines as a writer places them between its own salutation and
// close. A salutation that opens the template and a close that ends it are
// taken out of the body and stand where the writer would put its own (the
// firm's words in the writer's place), with the empty lines beside them; one
// elsewhere in the template stays where it is and the writer adds none
// (`salutation` or `close` is then empty). A template with neither gets the
// writer's own. A template that names its subject keeps its own subject
// line where it stands, and the writer adds none (`subject` is then empty);
// a writer that names none passes an empty `subject`.
struct FramedLetter {
    std::optional<std::string> subject;
    std::optional<std::string> salutation;
    std::vector<std::string> body;
    std::optional<std::string> close;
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
