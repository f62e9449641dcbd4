#pragma once
// The ids and fixed texts the matters, the settings and the documents know
// this tool by.

namespace tb::declarations {

inline constexpr const char* kToolId = "statutory-declarations";
inline constexpr const char* kCatalogVersion = "2026.1";
inline constexpr const char* kCustomBlankKey = "custom_blank";
// What a jurat reads when the firm has not written its own.
inline constexpr const char* kDefaultJurat =
    "Declared before me by the above-named declarant who is personally known to me.";
// An affidavit is sworn: its jurat is the oath form's, whatever the firm's
// declaration jurat says.
inline constexpr const char* kAffidavitJurat =
    "Sworn before me by the above-named deponent who is personally known to me.";
inline constexpr const char* kDisclaimer =
    "This tool assists with drafting statutory declarations and affidavits only. All documents must be reviewed by "
    "a qualified solicitor before issue. Generated content does not constitute legal advice.";

}  // namespace tb::declarations
