/*
 * Describes the signed-in session to the record layer under camelCase keys (`profileId`,
 * `isMaster`).
 */
#include "records/profiles/session.hpp"

#include "json/describe.hpp"

namespace tb::profiles {

TB_JSON_RECORD_IMPL(BackendSession, ::tb::json::RecordOptions().camel_case(), TB_F(profile_id), TB_F(is_master))

}  // namespace tb::profiles
