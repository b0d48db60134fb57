#pragma once
// A one-dimensional gradient noise of which only the integral is used (the particles' motion randomness). Its
// tables are built on first use from the engine's one generator, reseeded with 548485: building them takes 1,023
// draws, and every other user of Engine::rand continues from there.
namespace NovaParticles
{

// The integral of the noise from min(a, b) + 10000 to max(a, b) + 10000, in closed form per cell; the order of the
// arguments does not change it. Meant for spans of a few cells: a span that is not finite, or of more than 2^24
// cells, gives 0.
float noiseIntegral(float a, float b);

// Whether the tables have been built (the first noiseIntegral or NoiseGradient builds them).
bool NoiseTablesBuilt();

// The gradient of cell k: G[P[k mod 512]]. Builds the tables when they are not built yet.
float NoiseGradient(long long k);

} // namespace NovaParticles
