#pragma once
// The work of the render fuzz targets, shared by the libFuzzer entries and the
// corpus replay test.
#include <cstddef>
#include <cstdint>

namespace sprout::fuzz {
// Header read, decode, premultiply and encode again.
int pngOne(const std::uint8_t* data, std::size_t size);
// Particle file parse, then a system from it updated and drawn for a few frames.
int plistOne(const std::uint8_t* data, std::size_t size);
}  // namespace sprout::fuzz
