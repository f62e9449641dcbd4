#pragma once
// A declaration from the library written, archived, filed among the matter's
// documents and timed: the generate command's work, and what the tool
// publishes for its templates by key (plugin.cpp).
#include "db/sqlite.hpp"
#include "modules/statutory_declarations/docgen/generate.hpp"
#include "modules/statutory_declarations/records/templates.hpp"
#include "services/app_state.hpp"

namespace tb::declarations {

Result<GeneratedDeclaration> produce_declaration(db::Connection& c, AppState& state, const GenerateDeclarationInput& input);

// The same in two steps: made on a reader with the writer free (its copies
// for the matter's documents made ahead), then stored, filed and timed in
// the caller's write transaction.
Result<SdaPrepared> prepare_declaration(db::Connection& reader, AppState& state, const GenerateDeclarationInput& input);
Result<GeneratedDeclaration> store_declaration(db::Connection& c, AppState& state, const SdaPrepared& p);

}  // namespace tb::declarations
