#pragma once
// A letter from the library written, archived, filed among the matter's
// documents and timed: the generate command's work, and what the tool
// publishes for its templates by key (plugin.cpp).
#include "db/sqlite.hpp"
#include "modules/letters_notices/docgen/generate.hpp"
#include "modules/letters_notices/records/records.hpp"
#include "services/app_state.hpp"

namespace tb::letters {

Result<GeneratedLetter> produce_letter(db::Connection& c, AppState& state, const GenerateLetterInput& input);

// The same in two steps: the letter made on a reader with the writer free
// (its files written and copied ahead), then stored, filed and timed in the
// caller's write transaction (services/long_work/prepared_document.hpp).
Result<PreparedLetter> prepare_letter(db::Connection& reader, AppState& state, const GenerateLetterInput& input);
Result<GeneratedLetter> store_letter(db::Connection& c, AppState& state, const PreparedLetter& p);

}  // namespace tb::letters
