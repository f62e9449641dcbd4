#pragma once
// Files made ahead for a write that will replace a file, before the database
// writer is taken. Replacing a file writes the new content under a part name
// and flushes it to disk before it takes the file's name; on a busy disk the
// flush is most of the work. Work that knows the bytes it will write, but not
// yet the exact name (a firm's Word file put in place of a template, whose
// name the template's row decides), prepares them first in the folder the
// file will lie under; while `UsePreparedWrites` is in scope,
// `write_file_replacing` of the same bytes to a file under that folder (on
// this thread) finds them written and flushed, and only gives them the name.
// A prepared file that is not used is removed with the `PreparedWrites`.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tb::files {

class PreparedWrites {
public:
    PreparedWrites() = default;
    ~PreparedWrites();
    PreparedWrites(const PreparedWrites&) = delete;
    PreparedWrites& operator=(const PreparedWrites&) = delete;

    // Writes and flushes `bytes` under a working name of the program's own in
    // `folder` (made when missing). One that fails is passed over: the write
    // then makes its file itself. Answers the working file (empty for one
    // that failed), which keeps its size and modification time when the
    // write gives it its name: a copy of it made ahead stays a copy of the
    // named file.
    std::filesystem::path prepare(const std::filesystem::path& folder, std::string bytes);

    struct Written {
        std::filesystem::path folder, working;
        std::string bytes;
        bool taken = false;
    };

private:
    friend class UsePreparedWrites;
    friend std::filesystem::path take_prepared_write(const std::filesystem::path& target, std::string_view bytes);
    std::vector<Written> written_;
};

// While in scope, replacing writes on this thread use `writes`; scopes nest.
class UsePreparedWrites {
public:
    explicit UsePreparedWrites(PreparedWrites& writes);
    ~UsePreparedWrites();
    UsePreparedWrites(const UsePreparedWrites&) = delete;
    UsePreparedWrites& operator=(const UsePreparedWrites&) = delete;

private:
    PreparedWrites* previous_;
};

// The flushed working file of `bytes` prepared in a folder that `target`
// lies under, in use on this thread; empty when there is none. The file is
// the caller's from then on.
std::filesystem::path take_prepared_write(const std::filesystem::path& target, std::string_view bytes);

}  // namespace tb::files
