// The stamp duty tool's sample data for the demonstration pack: the same
// sample calculation that "Load sample" puts into a matter.
#include "modules/stamp_duty/db/sd_sample.hpp"
#include "services/sample_data.hpp"

namespace tb::stamp_duty {
namespace {

Result<void> load_sample_for_demo(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(build_sd_sample_data(c, matter_id));
    return ok();
}
TB_SAMPLE_DATA_LOADER(stamp_duty, "stamp-duty", load_sample_for_demo)

}  // namespace
}  // namespace tb::stamp_duty
