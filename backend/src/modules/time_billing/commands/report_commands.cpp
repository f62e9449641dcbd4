// The firm's reports; whose matters they cover follows the session.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/time_billing/commands/session_scope.hpp"
#include "modules/time_billing/db/report_store.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "services/read_db.hpp"

namespace tb::billing {
namespace {

using Opt = std::optional<std::string>;

// Shared body of the three report commands. One read connection serves both the settings and the
// report rows, and a failure to open it or to load the settings returns before build runs. Report
// appears only in the return type, so each call has to name it, while F is deduced from the
// function passed in.
template <class Report, class F>
Result<Report> scoped_report(AppState& state, const std::string& from, const std::string& to, F build) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(TrbSettings settings, load_billing_settings(db.conn()));
    // With the restriction on and solicitor p1 signed in, build gets MatterScope{false, p1}; with
    // it off, it gets the default scope that covers every matter.
    return build(db.conn(), from, to, viewer_scope(state, settings));
}

// The viewer arguments are the page's; the session decides (session_scope.hpp).
Result<TimeReport> trb_get_time_report(AppState& state, std::string from, std::string to, Opt, bool) {
    return scoped_report<TimeReport>(state, from, to, trb_time_report_rows);
}
Result<BillingReport> trb_get_billing_report(AppState& state, std::string from, std::string to, Opt, bool) {
    return scoped_report<BillingReport>(state, from, to, trb_billing_report_rows);
}
Result<ProfitabilityReport> trb_get_profitability_report(AppState& state, std::string from, std::string to, Opt,
                                                         bool) {
    return scoped_report<ProfitabilityReport>(state, from, to, trb_profitability_report);
}

}  // namespace

// The names line up by position with the handler's parameters after state. The two viewer names
// stay listed because the handlers still take those arguments, though they leave them unnamed and
// unread.
TB_COMMANDS(time_billing_reports) {
    reg.command("trb_get_time_report", trb_get_time_report, "periodFrom", "periodTo", "viewerProfileId",
                "viewerIsMaster");
    reg.command("trb_get_billing_report", trb_get_billing_report, "periodFrom", "periodTo", "viewerProfileId",
                "viewerIsMaster");
    reg.command("trb_get_profitability_report", trb_get_profitability_report, "periodFrom", "periodTo",
                "viewerProfileId", "viewerIsMaster");
}

}  // namespace tb::billing
