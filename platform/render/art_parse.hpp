#pragma once
// Reads an `art` list of a descriptor into VectorArt (see assets/FORMAT.md).
#include "platform/asset_reader.hpp"
#include "platform/render/vector_art.hpp"

#include <memory>
#include <optional>
#include <string>

namespace platform {

// Parses the primitives at `path` (a JSON array); the art measures its labels
// with `metrics` when first measured. Fails through the reader on the first bad field.
std::shared_ptr<VectorArt> parseArt(const Json& list, const DescriptorReader& rd, const std::string& path,
                                    std::shared_ptr<const TextMetrics> metrics, std::optional<Rect> declaredBounds);

// Builds the outline of SVG path data (M L H V C Q A Z, absolute and relative)
// on a cairo context. Returns the offset of the first bad character, or -1.
long appendSvgPath(cairo_t* cr, const std::string& d);

} // namespace platform
