#pragma once
// Filing a document that a template tool generated (its Word file and its
// PDF) among the matter's documents, so that every generated document is also
// listed, with versions, in the matter's document room.
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb {
class AppState;
}

namespace tb::docgen {

// Files both outputs of one generation under the template's key (read from
// `templates_table` by `template_id`; the id itself when no row answers) as
// "firm_template:<key>:docx" and ":pdf". Nothing is filed, and the call
// succeeds, when either path is absent or names no existing file, or when
// "Auto-file exports to document room" is off. A later generation from the
// same template in the same matter becomes a new version of the same
// document. The caller holds the database lock; errors are those of the
// settings read and of the filing, and callers normally drop them.
Result<void> save_generated_document(db::Connection& c, AppState& state, const std::string& tool_id,
                                     const std::string& templates_table, const std::string& matter_id,
                                     const std::string& template_id, const std::optional<std::string>& docx_path,
                                     const std::optional<std::string>& pdf_path,
                                     const std::optional<std::string>& actor_profile_id);

}  // namespace tb::docgen
