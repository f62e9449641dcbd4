#include "services/docgen/pdf_module.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace tb::pdf_module {

namespace {

// Beside the program that runs (the test and bench programs sit beside it
// in the build folder).
std::filesystem::path module_path() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(kFileName) : self.parent_path() / kFileName;
}

Result<const Table*> open_table() {
    const std::string path = module_path().string();
    const std::string name = std::string("cannot load ") + kFileName + ": ";
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        return AppError::other(name + (why ? why : path.c_str()));
    }
    using Entry = const Table* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, kEntryPoint));
    if (!entry) return AppError::other(name + "it has no function " + kEntryPoint);
    const Table* t = entry();
    if (!t || t->version != kTableVersion) return AppError::other(name + "it was built for another program");
    return t;
}

}  // namespace

Result<const Table*> table() {
    // Opened once; a failure is kept too, so each command answers it alike.
    static std::once_flag once;
    static Result<const Table*> opened = AppError::other("not yet opened");
    std::call_once(once, [] { opened = open_table(); });
    return opened;
}

}  // namespace tb::pdf_module
