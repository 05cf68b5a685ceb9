#pragma once

#include <cstdint>

namespace quadlo::engine::render {

// Cameras draw the nodes whose render layer (Node::Layer, a bit index 0..31) is in their mask.
using LayerMask = std::uint32_t;

inline constexpr LayerMask EverythingMask = 0xFFFFFFFFu;
inline constexpr LayerMask NothingMask = 0;

// The layers the engine itself knows; scenes name the others they use.
struct Layer {
    static constexpr std::uint32_t Default = 0;
    static constexpr std::uint32_t UI = 5;
};

constexpr LayerMask MaskOf(std::uint32_t layer)
{
    return layer < 32 ? LayerMask{1} << layer : NothingMask;
}
constexpr bool InMask(LayerMask mask, std::uint32_t layer)
{
    return (mask & MaskOf(layer)) != 0;
}

} // namespace quadlo::engine::render
