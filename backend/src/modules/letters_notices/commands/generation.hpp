#pragma once
// A letter from the library written, archived, filed among the matter's
// documents and timed: the generate command's work, and what the tool
// publishes for its templates by key (plugin.cpp).
#include "db/sqlite.hpp"
#include "modules/letters_notices/records/records.hpp"
#include "services/app_state.hpp"

namespace tb::letters {

Result<GeneratedLetter> produce_letter(db::Connection& c, AppState& state, const GenerateLetterInput& input);

}  // namespace tb::letters
