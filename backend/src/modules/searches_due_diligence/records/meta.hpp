#pragma once
// The header of a matter's searches document: the checklist mode, where the
// searches work stands, the matter's dates for the searches, notes, and the
// catalogue and rules versions the document was built with. The deadline
// diary reads "/meta/deadlines/completion_date" and
// "/meta/deadlines/target_search_completion" straight from the stored text,
// so these keys and their nesting are fixed.
#include <optional>
#include <string>

#include "json/json.hpp"

namespace tb::sdd {

enum class SddMode { quick, full };
TB_JSON_ENUM(SddMode)
enum class SddMatterStatus { draft, in_progress, awaiting_results, review, complete };
TB_JSON_ENUM(SddMatterStatus)

// The catalogue and rules of this build (engine/catalogue.cpp). The
// catalogue's 2026.2 names the BISS entitlements search.
inline constexpr const char* kCatalogVersion = "2026.2";
inline constexpr const char* kRulesVersion = "2026.1";

// Dates as the workspace writes them ("%Y-%m-%d"); any text is kept as given.
struct SddDeadlines {
    std::optional<std::string> instruction_date;
    std::optional<std::string> contract_date;
    std::optional<std::string> completion_date;
    std::optional<std::string> target_search_completion;
    bool operator==(const SddDeadlines&) const = default;
};
TB_JSON_RECORD(SddDeadlines)

struct SddMeta {
    SddMode mode = SddMode::quick;
    SddMatterStatus status = SddMatterStatus::draft;
    SddDeadlines deadlines;
    std::optional<std::string> notes;
    std::string catalog_version = kCatalogVersion;
    std::string rules_version = kRulesVersion;
    bool simple_view = false;  // absent reads as false
    bool operator==(const SddMeta&) const = default;
};
TB_JSON_RECORD(SddMeta)

// The header of a new document: quick, draft, no dates, no notes.
SddMeta new_sdd_meta();

}  // namespace tb::sdd
