#pragma once
// Libraries that only a few commands need are opened the first time one of
// them runs instead of being linked into the program. Every linked library,
// and every library it needs in turn, is mapped and relocated at each start
// of each process, `tollbrae call` reading one matter included: cairo and
// libcurl alone brought about thirty more with them.
//
// A file that uses such a library lists the functions it calls and, after
// the library's headers, declares inside its own namespace a pointer of the
// same name for each (TB_LIBRARY_POINTER): its calls then go through the
// pointers, which `bind_function` fills once `open_library` has opened it.
// With the file calling none of the library's functions directly, the
// program's link (--as-needed) no longer names the library.
#include <dlfcn.h>

#include <optional>
#include <string>

#include "base/error.hpp"

namespace tb::dynlib {

// Opens a library by its versioned name (for the life of the process).
inline Result<void*> open_library(const char* soname) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        return AppError::other(std::string("cannot load ") + soname + (why ? std::string(": ") + why : std::string()));
    }
    return handle;
}

// Points `fn` at the library's function of that name.
template <class F>
Result<void> bind_function(void* handle, const char* soname, const char* name, F*& fn) {
    void* found = ::dlsym(handle, name);
    if (!found) return AppError::other(std::string("cannot load ") + soname + ": it has no function " + name);
    fn = reinterpret_cast<F*>(found);
    return {};
}

}  // namespace tb::dynlib

// `decltype(&::name) name = nullptr;` for one function of a library's header.
#define TB_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;

// `Result<void> opener()`: opens `soname` the first time it is called and
// points every function of `LIST` (an X-macro of names declared with
// TB_LIBRARY_POINTER in the same namespace) at it; later calls answer the
// first one's outcome.
#define TB_LIBRARY_OPENER(opener, soname, LIST)                                                               \
    ::tb::Result<void> opener() {                                                                             \
        static const std::optional<::tb::AppError> failure = []() -> std::optional<::tb::AppError> {         \
            const char* library = soname;                                                                     \
            auto handle = ::tb::dynlib::open_library(library);                                                \
            if (!handle.ok()) return handle.error();                                                          \
            LIST(TB_LIBRARY_BIND_ONE)                                                                         \
            return std::nullopt;                                                                              \
        }();                                                                                                  \
        if (failure) return *failure;                                                                         \
        return {};                                                                                            \
    }
#define TB_LIBRARY_BIND_ONE(name)                                                                            \
    if (auto bound = ::tb::dynlib::bind_function(handle.value(), library, #name, name); !bound.ok()) return bound.error();
