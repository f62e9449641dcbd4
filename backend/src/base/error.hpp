#pragma once
// The one error type of the back end and the Result that every store, engine
// and command returns. The front end only ever sees `message()`.
#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tb {

class AppError {
public:
    enum class Kind { Database, Serialization, Io, Archive, NotFound, Validation, CloudSyncDisabled, Other };

    AppError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

    static AppError database(std::string d) { return {Kind::Database, std::move(d)}; }
    static AppError serialization(std::string d) { return {Kind::Serialization, std::move(d)}; }
    static AppError io(std::string d) { return {Kind::Io, std::move(d)}; }
    static AppError archive(std::string d) { return {Kind::Archive, std::move(d)}; }
    static AppError not_found(std::string d) { return {Kind::NotFound, std::move(d)}; }
    static AppError validation(std::string d) { return {Kind::Validation, std::move(d)}; }
    static AppError cloud_sync_disabled() { return {Kind::CloudSyncDisabled, {}}; }
    static AppError other(std::string d) { return {Kind::Other, std::move(d)}; }

    Kind kind() const { return kind_; }
    // What the variant carries (the library's text, or the raiser's own text).
    const std::string& detail() const { return detail_; }
    // The display text: the whole message the user sees.
    std::string message() const;

private:
    Kind kind_;
    std::string detail_;
};

// Builds an Io error from errno-style failures: "IO error: <strerror> (os error N)".
AppError io_error_from_errno(int err);
AppError io_error_from_errno(int err, const std::string& context);

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(AppError error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { assert(ok()); return std::get<0>(v_); }
    const T& value() const& { assert(ok()); return std::get<0>(v_); }
    T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const AppError& error() const& { assert(!ok()); return std::get<1>(v_); }
    AppError&& error() && { assert(!ok()); return std::get<1>(std::move(v_)); }

private:
    std::variant<T, AppError> v_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(AppError error) : e_(std::move(error)) {}
    bool ok() const { return !e_.has_value(); }
    explicit operator bool() const { return ok(); }
    const AppError& error() const& { assert(!ok()); return *e_; }
    AppError&& error() && { assert(!ok()); return std::move(*e_); }
    void value() const { assert(ok()); }

private:
    std::optional<AppError> e_;
};

inline Result<void> ok() { return {}; }

}  // namespace tb

// Propagates an error from an expression returning Result<...>.
//   TB_TRY(auto row, read_row(db, id));   // declares `row` from the value
//   TB_TRY_VOID(write_row(db, row));
#define TB_CONCAT_INNER(a, b) a##b
#define TB_CONCAT(a, b) TB_CONCAT_INNER(a, b)
#define TB_TRY_IMPL(tmp, decl, expr)            \
    auto tmp = (expr);                          \
    if (!tmp.ok()) return std::move(tmp).error(); \
    decl = std::move(tmp).value()
#define TB_TRY(decl, expr) TB_TRY_IMPL(TB_CONCAT(tb_try_, __LINE__), decl, expr)
#define TB_TRY_VOID(expr)                                             \
    do {                                                              \
        auto tb_try_void_ = (expr);                                   \
        if (!tb_try_void_.ok()) return std::move(tb_try_void_).error(); \
    } while (0)
