#include "base/error.hpp"

#include <cstring>

namespace tb {

std::string AppError::message() const {
    switch (kind_) {
        case Kind::Database: return "Database error: " + detail_;
        // A text that does not read as its record is said in words, the
        // record layer's own message ("missing field `schema_version` at line
        // 1 column 2") after what it means for the one who reads it. A raiser
        // with words of its own for what did not read says them as Other.
        case Kind::Serialization: return "A saved record could not be read: " + detail_;
        case Kind::Io: return "IO error: " + detail_;
        case Kind::Archive: return "Archive error: " + detail_;
        case Kind::NotFound: return "Not found: " + detail_;
        case Kind::Validation: return "Validation error: " + detail_;
        case Kind::CloudSyncDisabled: return "Cloud sync is not enabled";
        case Kind::Other: return detail_;
    }
    return detail_;
}

AppError io_error_from_errno(int err) {
    return AppError::io(std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")");
}

AppError io_error_from_errno(int err, const std::string& context) {
    return AppError::io(context + ": " + std::strerror(err) + " (os error " + std::to_string(err) + ")");
}

}  // namespace tb
