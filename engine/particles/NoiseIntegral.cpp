/*
 * Integrates a one-dimensional gradient noise in closed form: each unit cell k blends the
 * gradients of cells k and k + 1, taken as G[P[k mod 512]], and noiseIntegral adds the partial
 * cells at both ends to the whole cells between them. Tables() builds the tables lazily and
 * reseeds the engine's generator before doing so.
 */
#include "engine/particles/NoiseIntegral.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace NovaParticles
{

namespace
{

struct SNoiseTables
{
    int P[512];
    float G[512];
};

bool& BuiltFlag()
{
    static bool built = false;
    return built;
}

SNoiseTables& Tables()
{
    static SNoiseTables tables;
    if (!BuiltFlag())
    {
        Engine::srand(548485);
        for (int i = 0; i < 512; ++i)
        {
            tables.P[i] = i;
            const int d = Engine::rand();
            tables.G[i] = static_cast<float>((d % 1024) - 512) / 512.0f;
        }
        // Each step only swaps two entries, so P stays a permutation of 0 to 511.
        for (int k = 511; k >= 1; --k)
        {
            const int d = Engine::rand();
            std::swap(tables.P[k], tables.P[d % 512]);
        }
        BuiltFlag() = true;
    }
    return tables;
}

// The longest span integrated; the simulation's spans are a few cells.
constexpr long long maxCells = 1 << 24;

// The integral of one cell's noise from 0 to t.
float CellIntegral(float g0, float g1, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float t4 = t3 * t;
    const float t5 = t4 * t;
    return g0 * t2 / 2 - g1 * t3 + (5 * g1 - 3 * g0) * t4 / 4 - 2 * (g1 - g0) * t5 / 5;
}

} // namespace

bool NoiseTablesBuilt()
{
    return BuiltFlag();
}

float NoiseGradient(long long k)
{
    const SNoiseTables& tables = Tables();
    // The double modulo also maps negative cells into range: k = -1 gives (-1 + 512) % 512 = 511.
    return tables.G[tables.P[((k % 512) + 512) % 512]];
}

float noiseIntegral(float a, float b)
{
    // Both ends are shifted by 10000 before cells are found, so a = 0.5 lies in cell 10000 at t =
    // 0.5.
    const float lo = std::min(a, b) + 10000.0f;
    const float hi = std::max(a, b) + 10000.0f;
    if (!std::isfinite(lo) || !std::isfinite(hi) || std::abs(lo) > 1e15f || std::abs(hi) > 1e15f)
        return 0.0f;
    const float c0 = std::floor(lo);
    const float t0 = lo - c0;
    const float c1 = std::floor(hi);
    const float t1 = hi - c1;
    const long long k0 = static_cast<long long>(c0);
    const long long k1 = static_cast<long long>(c1);
    if (k1 - k0 > maxCells)
        return 0.0f;
    if (k0 == k1)
        return CellIntegral(NoiseGradient(k0), NoiseGradient(k0 + 1), t1) -
               CellIntegral(NoiseGradient(k0), NoiseGradient(k0 + 1), t0);
    float sum = CellIntegral(NoiseGradient(k0), NoiseGradient(k0 + 1), 1.0f) -
                CellIntegral(NoiseGradient(k0), NoiseGradient(k0 + 1), t0);
    // CellIntegral(g0, g1, 1) reduces to 0.15·g0 − 0.15·g1, so a whole cell needs no powers of t.
    const float wholeCell = 0.15f;
    for (long long k = k0 + 1; k < k1; ++k)
        sum += wholeCell * (NoiseGradient(k) - NoiseGradient(k + 1));
    sum += CellIntegral(NoiseGradient(k1), NoiseGradient(k1 + 1), t1);
    return sum;
}

} // namespace NovaParticles
