#pragma once
// The thirteen document export types, their builders and file names, and
// the seven documents of the export package in package order.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "modules/searches_due_diligence/docgen/documents.hpp"

namespace tb::sdd {

struct SddExportType {
    std::string_view export_type;
    std::string_view file_name;
    Result<std::string> (*build)(const SddDetail&, const SddDocumentInputs&, const std::optional<std::string>&);
};

inline constexpr std::string_view kPackageFileName = "Searches_Due_Diligence_Export.zip";

std::span<const SddExportType> sdd_export_types();
// Exact, case-sensitive look-up; null for any other text.
const SddExportType* find_sdd_export_type(std::string_view export_type);
// The package's documents: summary (PDF and Word), status certificate, chase
// letter, checklist workbook, planning and BER checklists (PDF).
std::span<const SddExportType* const> sdd_package_documents();

}  // namespace tb::sdd
