#pragma once
// Who is signed in at this desk, as the session commands answer it (none
// when nobody is). The page's names for it are camelCase.
#include <string>

#include "json/json.hpp"

namespace tb::profiles {

struct BackendSession {
    std::string profile_id;
    bool is_master = false;
};
TB_JSON_RECORD(BackendSession)

}  // namespace tb::profiles
