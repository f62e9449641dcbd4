#include "db/copies_removed.hpp"

namespace tb::db {

namespace {
// PRAGMA secure_delete's answer for "on" (0 is off, 2 is fast).
constexpr std::int64_t kSecureDeleteOn = 1;
}  // namespace

CopiesRemovedFast::CopiesRemovedFast(Connection& c) : c_(c) {
    auto setting = c_.scalar_int("PRAGMA secure_delete");
    if (!setting.ok() || setting.value() != kSecureDeleteOn) return;
    changed_ = c_.exec_batch("PRAGMA secure_delete = FAST").ok();
}

CopiesRemovedFast::~CopiesRemovedFast() {
    if (changed_) (void)c_.exec_batch("PRAGMA secure_delete = ON");
}

}  // namespace tb::db
