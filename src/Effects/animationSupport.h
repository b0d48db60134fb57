#pragma once
// What the timed animation code shares: the frame time every step reads, the reading of animation keys from a
// layout node, and how the animation templates construct the engine control they derive from.
#include "engine/core/Types.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"

#include <type_traits>

class iXML;

namespace Animation
{

// The frame clock's scaled frame time in seconds; 0 while no clock exists.
Float frameTime();

// Values of animation keys are kept within this magnitude: sums, squares and products of larger single-precision
// values overflow to infinity and then turn into not-a-number positions.
constexpr Float keyLimit = 1000000.0f;

// Read the attribute with the text-to-value rule: an absent, empty or unreadable text, or a number beyond keyLimit,
// leaves the target unchanged.
void readKey(iXML* xml, const char16_t* key, Float& target);
void readKey(iXML* xml, const char16_t* key, Vector2& target);
void readKey(iXML* xml, const char16_t* key, Bool& target);

// The particle control is made with the name of its effect file besides its parent; the animation templates pass
// an empty name and the effect comes later from loadXML.
template <class _BaseClass> constexpr bool isParticleControl = std::is_base_of_v<Engine::cNovaEffect, _BaseClass>;

inline Float lengthSquared(const Vector2& v)
{
    return v.x * v.x + v.y * v.y;
}

} // namespace Animation
