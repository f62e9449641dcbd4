#pragma once
// The export package: the seven package documents, the matter's search
// attachments on request (under "attachments/"), and "manifest.json" last.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "modules/searches_due_diligence/docgen/documents.hpp"
#include "modules/searches_due_diligence/records/results.hpp"
#include "services/caller_file.hpp"

namespace tb::sdd {

struct SddPackage {
    std::string zip;       // the archive's bytes
    std::string manifest;  // "manifest.json": compact, keys in byte order
};

// An attachment's entry name: its plain file name, numbered (" (2)", ...)
// when an earlier attachment already took that name. Reading the stored
// file is the only file access, as a caller's file (one of the program's own
// files is never read); one that cannot be read is left out and listed with
// "included_in_zip" false.
Result<SddPackage> build_sdd_package(const SddDetail& d, const SddDocumentInputs& in,
                                     const std::optional<std::string>& reference,
                                     const std::vector<SddAttachment>& attachments, bool include_attachments,
                                     const files::ProgramFolders& folders);

// The manifest of one exported document.
std::string sdd_document_manifest(const SddDetail& d, std::string_view export_type, std::string_view file_name);

}  // namespace tb::sdd
