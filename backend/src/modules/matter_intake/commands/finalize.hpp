#pragma once
// Finalising an intake (the "intake_finalize" command).

namespace tb::intake {

// Where a finalised intake's matter has committed and the writer is free,
// before the hub's facts are pushed into its tools (tests hold it there).
inline constexpr const char* kFinalizedHold = "intake.finalized";

}  // namespace tb::intake
