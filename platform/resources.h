#pragma once
// Compiled-in resources by kind and number: pictures, icons, dialog
// descriptions. Generated sources register their bytes with a static
// ResourceRegistration; programs look them up by number.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

enum class ResourceKind : uint8_t { Picture, Icon, Dialog, Data };

std::optional<std::span<const uint8_t>> FindResource(ResourceKind kind, uint32_t id);

struct ResourceRegistration {
  ResourceRegistration(ResourceKind kind, uint32_t id, const uint8_t* bytes, size_t size);
};

}  // namespace platform
