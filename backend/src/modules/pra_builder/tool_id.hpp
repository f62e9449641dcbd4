#pragma once
// The builder's tool id, as matters, pages and the document room know it.
namespace tb::pra {
inline constexpr const char* kToolId = "pra-builder";
}  // namespace tb::pra
