#pragma once
// The records of a matter package (the hand-off package and the case
// export): its manifest, the "matter.json" bundle, and what a hand-off import
// answers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "records/matter/matter.hpp"

namespace tb::matter {

// "handoff-manifest.json": what the package holds, for a person opening it
// by hand. The import reads only `installed_tools`, when it is there.
struct HandoffManifest {
    std::int64_t format_version = 1;
    std::string app = "tollbrae";
    std::string exported_at;
    std::string matter_id;
    std::optional<std::string> matter_reference;  // null, never "", without one
    std::string matter_title;
    std::vector<std::string> attached_tools;
    std::int64_t document_count = 0;
    std::string instructions;
    // Every tool whose work the exporting installation publishes: a tool
    // listed here without a "tool-data/" entry keeps nothing for the matter
    // there. Packages written before the list came have none; their absent
    // tools are left alone.
    std::optional<std::vector<std::string>> installed_tools;
    bool operator==(const HandoffManifest&) const = default;
};
TB_JSON_RECORD(HandoffManifest)

// "matter.json". On reading, `exported_at` may be absent and other keys are
// ignored: only the matter matters to the import.
struct MatterExportBundle {
    Matter matter;
    std::optional<std::string> exported_at;
    bool operator==(const MatterExportBundle&) const = default;
};
TB_JSON_RECORD(MatterExportBundle)

// "carried-files.json": the files the matter's rows name that are no
// document of the matter (a bundle item's file left where it was picked),
// each carried as a "documents/" entry of its own: the path the rows name
// it by, and the entry. The receiver points the rows at its copy.
struct CarriedFile {
    std::string path;
    std::string entry;
    bool operator==(const CarriedFile&) const = default;
};
TB_JSON_RECORD(CarriedFile)
struct CarriedFiles {
    std::vector<CarriedFile> files;
    bool operator==(const CarriedFiles&) const = default;
};
TB_JSON_RECORD(CarriedFiles)

struct HandoffImportResult {
    std::string matter_id;
    std::string matter_title;
    std::string action;  // "created" or "updated"
    std::int64_t tools_imported = 0;
    std::int64_t documents_imported = 0;
    // The parts of the package this installation cannot take and left
    // aside, each named with why (a tool it does not have); none usually.
    std::vector<std::string> left_aside;
    bool operator==(const HandoffImportResult&) const = default;
};
TB_JSON_RECORD(HandoffImportResult)

}  // namespace tb::matter
