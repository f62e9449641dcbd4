#pragma once
// The separation tool's template library (the nine will texts it is seeded
// with, the once-off slot, the firm's Word files in
// "templates/family-law-separation/") and its generated documents with their
// archive, audit log and batches: the shared machinery under the "fls"
// prefix. Every operation runs on the connection of a command that holds the lock.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/family_law_separation/records/records.hpp"
#include "services/tool_templates/generated_store.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::family_law {

const tool_templates::TemplateLibrary<FlsTool>& fls_library();

using FlsDocumentStore = tool_templates::GeneratedStore<FlsTool, FlsArchiveSearchHit, FlsAuditLogEntry>;
const FlsDocumentStore& fls_documents();

// The library as the template list shows it: the live, active templates by
// sort order then title, each marked a favourite of the profile when it is
// one; the once-off slot and bare uploads are never listed.
Result<std::vector<FlsTemplate>> list_fls_templates(db::Connection& c, const std::optional<std::string>& profile_id);

// The matter's generated documents that are not deleted, newest first: the
// Export tab's list and the record's recent documents.
Result<std::vector<GeneratedDocument>> list_family_law_generated_documents(db::Connection& c,
                                                                           const std::string& matter_id);

}  // namespace tb::family_law
