/*
 * Keeps a map from kind and number to byte spans, filled by each ResourceRegistration's
 * constructor and read by FindResource; registering a pair again replaces its bytes.
 */
#include "platform/resources.h"

#include <map>
#include <utility>

namespace platform {
namespace {
using Key = std::pair<ResourceKind, uint32_t>;
// A function-local static exists before the first call, even one made during another file's static
// initialization.
std::map<Key, std::span<const uint8_t>>& Table() {
  static std::map<Key, std::span<const uint8_t>> table;
  return table;
}
}  // namespace

ResourceRegistration::ResourceRegistration(ResourceKind kind, uint32_t id, const uint8_t* bytes, size_t size) {
  Table()[{kind, id}] = std::span<const uint8_t>(bytes, size);
}

std::optional<std::span<const uint8_t>> FindResource(ResourceKind kind, uint32_t id) {
  auto it = Table().find({kind, id});
  if (it == Table().end()) return std::nullopt;
  return it->second;
}

}  // namespace platform
