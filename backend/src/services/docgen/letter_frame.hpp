#pragma once
// A letter has one salutation and one close, whatever its template holds.
// A writer that puts its own salutation ("Dear Sirs,") and close ("Yours
// faithfully,") around a template's lines, or a letter text into a Word
// shell, first sees which of them the template already carries, so that no
// letter greets or signs off twice.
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

// A template's lines as a writer places them between its own salutation and
// close. A salutation that opens the template and a close that ends it are
// taken out of the body and stand where the writer would put its own (the
// firm's words in the writer's place), with the empty lines beside them; one
// elsewhere in the template stays where it is and the writer adds none
// (`salutation` or `close` is then empty). A template with neither gets the
// writer's own.
struct FramedLetter {
    std::optional<std::string> salutation;
    std::vector<std::string> body;
    std::optional<std::string> close;
};
FramedLetter frame_letter(std::vector<std::string> lines, std::string_view salutation, std::string_view close);

// What a Word letter shell carries itself, read from its paragraphs with
// their split runs joined. An unreadable file carries nothing.
struct ShellFrame {
    bool salutation = false;
    bool close = false;
};
ShellFrame docx_letter_frame(std::string_view docx);

// A letter text put into a shell that carries its own: without its first
// salutation (and the empty line after it) when the shell greets, and
// without its last close and the signature after it (and the empty lines
// before it) when the shell signs off.
std::string without_shell_frame(std::string_view text, const ShellFrame& shell);

}  // namespace tb::docgen
