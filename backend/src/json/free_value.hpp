#pragma once
// Free JSON kept inside a record as it was given (a registry form's fields,
// say): read from any value, written back with the program's number and
// string forms and its object members in byte order. The parsed value lives
// behind a pointer, so a record holding one needs only nlohmann's forward
// declaration; the files that look inside it include <nlohmann/json.hpp>.
#include <memory>
#include <string_view>

#include "json/json.hpp"

namespace tb::json {

class FreeValue {
public:
    FreeValue();  // null
    FreeValue(nlohmann::json value);  // implicit: a parsed value stands wherever free JSON is wanted
    FreeValue(const FreeValue& other);
    FreeValue(FreeValue&& other) noexcept;
    FreeValue& operator=(const FreeValue& other);
    FreeValue& operator=(FreeValue&& other) noexcept;
    ~FreeValue();

    // The value of a stored text; an empty object when the text is not JSON.
    static FreeValue object_or_empty(std::string_view text);

    const nlohmann::json& get() const;
    nlohmann::json& get();
    bool operator==(const FreeValue& other) const;

private:
    // None stands for null (a moved-from value is null).
    std::unique_ptr<nlohmann::json> value_;
};

TB_JSON_PREBUILT_OPS(FreeValue)
// Read and written alone (from_text, to_text) through the same table.
template <>
struct Codec<FreeValue> : detail::ErasedCodec<FreeValue> {};

}  // namespace tb::json
