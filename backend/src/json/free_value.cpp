/*
 * Holds a JSON value behind a unique_ptr and lends it to the record layer as a leaf type. A null
 * pointer and a stored JSON null mean the same thing, so reads go through get(), which maps the
 * first to the second. The ops table at the end casts the untyped member pointer to FreeValue and
 * hands the value inside to nlohmann::json's own table.
 */
#include "json/free_value.hpp"

#include <nlohmann/json.hpp>

namespace tb::json {

namespace {
// One shared null, so the const get() can return a reference without allocating or changing the
// object.
const nlohmann::json& null_value() {
    static const nlohmann::json null;
    return null;
}
}  // namespace

FreeValue::FreeValue() = default;
FreeValue::FreeValue(nlohmann::json value) : value_(std::make_unique<nlohmann::json>(std::move(value))) {}
FreeValue::FreeValue(const FreeValue& other)
    : value_(other.value_ ? std::make_unique<nlohmann::json>(*other.value_) : nullptr) {}
FreeValue::FreeValue(FreeValue&& other) noexcept = default;
FreeValue& FreeValue::operator=(const FreeValue& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<nlohmann::json>(*other.value_) : nullptr;
    return *this;
}
FreeValue& FreeValue::operator=(FreeValue&& other) noexcept = default;
FreeValue::~FreeValue() = default;

// With exceptions off, a failed parse gives a discarded value, which becomes {}. Valid JSON of
// another type is kept: "[1]" stays an array.
FreeValue FreeValue::object_or_empty(std::string_view text) {
    auto v = nlohmann::json::parse(text, nullptr, false);
    if (v.is_discarded()) v = nlohmann::json::object();
    return FreeValue(std::move(v));
}

const nlohmann::json& FreeValue::get() const { return value_ ? *value_ : null_value(); }
// The caller may write through the reference, so an empty holder first gets a null of its own.
nlohmann::json& FreeValue::get() {
    if (!value_) value_ = std::make_unique<nlohmann::json>();
    return *value_;
}
bool FreeValue::operator==(const FreeValue& other) const { return get() == other.get(); }

namespace {
// The same readers and writers as a plain nlohmann::json member.
struct FreeValueOps {
    static const detail::TypeOps& plain() { return OpsOf<nlohmann::json>::ops; }
    static bool read_value(const nlohmann::json& v, void* p, ValueCtx& c) {
        return plain().read_value(v, &static_cast<FreeValue*>(p)->get(), c);
    }
    static bool read_text(TextReader& r, void* p) { return plain().read_text(r, &static_cast<FreeValue*>(p)->get()); }
    static void write(std::string& out, const void* p) { plain().write(out, &static_cast<const FreeValue*>(p)->get()); }
    static void to_value(nlohmann::json& out, const void* p) {
        plain().to_value(out, &static_cast<const FreeValue*>(p)->get());
    }
    // nlohmann's empty() is true for null, {} and [], but false for "", 0 and false, so those are
    // still written.
    static bool is_none(const void* p) { return static_cast<const FreeValue*>(p)->get().empty(); }
};
}  // namespace

const detail::TypeOps OpsOf<FreeValue>::ops{detail::TypeOps::Kind::Leaf,
                                            nullptr,
                                            &FreeValueOps::read_value,
                                            &FreeValueOps::read_text,
                                            &FreeValueOps::write,
                                            &FreeValueOps::to_value,
                                            &FreeValueOps::is_none,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr};

}  // namespace tb::json
