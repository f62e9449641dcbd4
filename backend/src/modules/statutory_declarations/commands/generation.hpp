#pragma once
// A declaration from the library written, archived, filed among the matter's
// documents and timed: the generate command's work, and what the tool
// publishes for its templates by key (plugin.cpp).
#include "db/sqlite.hpp"
#include "modules/statutory_declarations/records/templates.hpp"
#include "services/app_state.hpp"

namespace tb::declarations {

Result<GeneratedDeclaration> produce_declaration(db::Connection& c, AppState& state, const GenerateDeclarationInput& input);

}  // namespace tb::declarations
