#pragma once
// The separation tool's template library (the nine will texts it is seeded
// with, the once-off slot, the firm's Word files in
// "templates/family-law-separation/") and its generated documents with their
// archive, audit log and batches: the shared machinery under the "fls"
// prefix. Every operation runs on the connection of a command that holds the lock.
#include <string_view>

#include "modules/family_law_separation/records/records.hpp"
#include "services/tool_templates/generated_store.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::family_law {

const tool_templates::TemplateLibrary<FlsTool>& fls_library();

using FlsDocumentStore = tool_templates::GeneratedStore<FlsTool, FlsArchiveSearchHit, FlsAuditLogEntry>;
const FlsDocumentStore& fls_documents();

}  // namespace tb::family_law
