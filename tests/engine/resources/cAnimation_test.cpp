#include "engine/resources/cAnimation.h"

#include "engine/core/cString.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/MatrixUtils.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/utf.h"
#include "tests/support/TestWorld.h"
#include "tools/meshgen/meshFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using Platform::sMatrix;

namespace
{

sMatrix toMatrix(const meshgen::Matrix& m)
{
    sMatrix result;
    for (int i = 0; i < 16; ++i)
        result.m[i / 4][i % 4] = m[i];
    return result;
}

meshgen::Matrix scaled(float sx, float sy, float sz, float tx = 0)
{
    return {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, tx, 0, 0, 1};
}

void expectNear(const sMatrix& actual, const sMatrix& expected, float tolerance = 2e-3f)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "element " << i << "," << j;
}

String errorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Engine::cTrace& trace)
    {
        return trace.substr(0, trace.find('\n'));
    }
    return "no error";
}

std::unique_ptr<cAnimation> load(const std::vector<std::uint8_t>& bytes)
{
    return std::make_unique<cAnimation>("test.anim", bytes);
}

// One track with keys at 0, 1 and 2: scale 1, a quarter turn with scale 2, translation 4.
std::vector<std::uint8_t> threeKeys(float length = 10.0f)
{
    meshgen::sTrack track{-1, {{meshgen::identity(), 0}, {meshgen::rotationZ(1.5707964f), 1}, {scaled(1, 1, 1, 4), 2}}};
    for (int i = 0; i < 12; ++i)
        track.keys[1].matrix[i] *= 2;
    return meshgen::animationFile(length, {track});
}

const std::vector<sMatrix> noBones;

} // namespace

TEST(AnimationTest, BadFilesFailWithAClearError)
{
    std::vector<std::uint8_t> good = threeKeys();
    struct sCase
    {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        const char* error;
    };
    const sCase cases[] = {
        {"cut inside a key", [](auto& b) { b.resize(12 + 8 + 68 + 30); }, "Unexpected end of source"},
        {"cut before the closing code", [](auto& b) { b.resize(b.size() - 2); }, "Unexpected end of source"},
        {"wrong first code", [](auto& b) { b[0] = 'x'; }, "Invalid resource format"},
        {"wrong code after the keys", [](auto& b) { b[b.size() - 1] = 0; }, "Invalid resource format"},
        {"track count beyond the bytes", [](auto& b) { b[7] = 0x40; }, "Unexpected end of source"},
        {"key count beyond the bytes", [](auto& b) { b[15] = 0x10; }, "Unexpected end of source"},
        {"parent past the tracks", [](auto& b) { b[16] = 1; }, "Invalid resource format"},
        {"parent below -1", [](auto& b) { b[16] = 0xFE; }, "Invalid resource format"},
        {"empty", [](auto& b) { b.clear(); }, "Unexpected end of source"},
    };
    for (const sCase& c : cases)
    {
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        EXPECT_EQ(errorOf([&] { load(bytes); }), c.error) << c.what;
    }

    // A cycle of parents would never finish combining.
    meshgen::sTrack a{1, {{meshgen::identity(), 0}}};
    meshgen::sTrack b{0, {{meshgen::identity(), 0}}};
    EXPECT_EQ(errorOf([&] { load(meshgen::animationFile(1, {a, b})); }), "Invalid resource format");
    meshgen::sTrack self{0, {}};
    EXPECT_EQ(errorOf([&] { load(meshgen::animationFile(1, {self})); }), "Invalid resource format");

    // No tracks is a valid file; evaluating it only moves the time. Bytes after the last track are ignored.
    std::vector<std::uint8_t> empty = meshgen::animationFile(2, {});
    empty.push_back(7);
    auto none = load(empty);
    EXPECT_EQ(none->getTrackCount(), 0u);
    none->setTime(0.5f, &noBones, nullptr);
    EXPECT_EQ(none->getTime(), 0.5f);
}

TEST(AnimationTest, KeysAreBlendedAndRescaledBetweenAndBeyondThem)
{
    auto animation = load(threeKeys());
    ASSERT_EQ(animation->getTrackCount(), 1u);
    EXPECT_EQ(animation->getKeyCount(), 3u);
    EXPECT_FLOAT_EQ(animation->getLength(), 10.0f);
    UInt cursor = 0;
    const auto& poses = animation->getPoses();

    // Halfway between identity and a quarter turn scaled by 2: rows (1, 0) and (0, 2) blend to (0.5, 1), which is
    // rescaled to the blended length 1.5.
    animation->setTime(0.5f, &noBones, &cursor);
    const float a = 1.5f * 0.5f / std::sqrt(1.25f), b = 1.5f / std::sqrt(1.25f);
    expectNear(poses[0], toMatrix({a, b, 0, 0, -b, a, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, 1}));
    EXPECT_EQ(cursor, 0u);

    // On a key: that key exactly; the cursor rests on the key before.
    animation->setTime(1.0f, &noBones, &cursor);
    expectNear(poses[0], toMatrix({0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}), 1e-5f);
    EXPECT_EQ(cursor, 0u);

    // Beyond the last key the last two extrapolate: at 2.5 the translation runs on from 4 to 6.
    animation->setTime(2.5f, &noBones, &cursor);
    EXPECT_EQ(cursor, 1u);
    EXPECT_NEAR(poses[0].m[3][0], 6.0f, 1e-4f);
    // Going back, the search steps back from the cursor.
    animation->setTime(0.25f, &noBones, &cursor);
    EXPECT_EQ(cursor, 0u);

    // A cursor at or past the key count shows the last key and wraps.
    UInt wild = 7;
    animation->setTime(0.3f, &noBones, &wild);
    expectNear(poses[0], toMatrix(scaled(1, 1, 1, 4)), 1e-6f);
    EXPECT_EQ(wild, 1u);
}

TEST(AnimationTest, TimeWrapsIntoTheLengthAndRepeatedTimesAreSkipped)
{
    auto animation = load(threeKeys(2.0f));
    UInt cursor = 0;
    // Null bone matrices: a mesh that is not skinned; nothing happens.
    animation->setTime(0.5f, nullptr, &cursor);
    EXPECT_EQ(animation->getTime(), -1.0f);

    struct sStep
    {
        float t;
        float stored;
    };
    // Negative times wrap from the end; a time at or past the length keeps the stored time.
    const sStep steps[] = {{-0.5f, 1.5f}, {0.75f, 0.75f}, {2.0f, 0.75f}, {5.0f, 0.75f}, {-2.5f, 1.5f}};
    for (const sStep& step : steps)
    {
        animation->setTime(step.t, &noBones, &cursor);
        EXPECT_FLOAT_EQ(animation->getTime(), step.stored) << step.t;
    }

    // Evaluating at the stored time again does nothing, even with another cursor.
    UInt other = 1;
    animation->setTime(1.5f, &noBones, &other);
    EXPECT_EQ(other, 1u);
}

TEST(AnimationTest, ParentsAreFinishedFirstAndPosesAreRelativeToTheBones)
{
    // Track 0's parent is track 1, later in the file; track 2 has no keys and no bone.
    meshgen::sTrack child{1, {{meshgen::translation(0, 3, 0), 0}, {meshgen::translation(0, 3, 0), 1}}};
    meshgen::sTrack parent{
        -1, {{meshgen::rotationZ(1.5707964f, 10, 0, 0), 0}, {meshgen::rotationZ(1.5707964f, 10, 0, 0), 1}}};
    meshgen::sTrack keyless{0, {}};
    auto animation = load(meshgen::animationFile(4, {child, parent, keyless}));
    std::vector<UInt> cursors(3, 0);
    const auto& poses = animation->getPoses();

    animation->setTime(0.5f, &noBones, cursors.data());
    // The child's (0, 3) turned a quarter to (-3, 0), then moved by the parent's (10, 0).
    expectNear(poses[0], toMatrix(meshgen::rotationZ(1.5707964f, 7, 0, 0)), 1e-5f);
    expectNear(poses[1], toMatrix(meshgen::rotationZ(1.5707964f, 10, 0, 0)), 1e-5f);
    // A keyless track is the identity combined with its parent.
    expectNear(poses[2], poses[0], 1e-6f);

    // With bone matrices each keyed pose is made relative to its bone; a bone list shorter than the tracks leaves
    // the later poses as they are.
    std::vector<sMatrix> bones = {toMatrix(meshgen::translation(7, 0, 0))};
    animation->setTime(0.75f, &bones, cursors.data());
    expectNear(poses[0], toMatrix(meshgen::rotationZ(1.5707964f, 7, -7, 0)), 1e-5f);
    expectNear(poses[1], toMatrix(meshgen::rotationZ(1.5707964f, 10, 0, 0)), 1e-5f);
}

TEST(AnimationTest, BeforeTheFirstKeyAndBetweenKeysOfOneTime)
{
    // Before the first key the first two extrapolate.
    meshgen::sTrack track{-1, {{meshgen::translation(1, 0, 0), 1}, {meshgen::translation(2, 0, 0), 2}}};
    auto animation = load(meshgen::animationFile(4, {track}));
    UInt cursor = 0;
    animation->setTime(0.5f, &noBones, &cursor);
    expectNear(animation->getPoses()[0], toMatrix(meshgen::translation(0.5f, 0, 0)), 1e-5f);

    // Two keys at one time have nothing to blend: the earlier one is shown.
    meshgen::sTrack same{-1, {{meshgen::translation(1, 0, 0), 1}, {meshgen::translation(2, 0, 0), 1}}};
    auto stuck = load(meshgen::animationFile(4, {same}));
    cursor = 0;
    stuck->setTime(1.0f, &noBones, &cursor);
    expectNear(stuck->getPoses()[0], toMatrix(meshgen::translation(1, 0, 0)), 0);
}

TEST(AnimationTest, TheStripBendsAQuarterTurnThroughTheCache)
{
    cTestWorld world;
    std::vector<std::uint8_t> bytes = meshgen::bend();
    world.writeData("units/Bend.anim", String(bytes.begin(), bytes.end()));
    world.withFiles().start();
    cResourceManager& cache = world.cache();

    auto* animation = static_cast<cAnimation*>(cache.getAnimation("Units/BEND.anim"));
    EXPECT_EQ(animation->getName(), "units/bend.anim");
    EXPECT_EQ(cache.getAnimation("units/bend.anim"), animation);
    std::vector<sMatrix> bones = {sMatrix::identity(), toMatrix(meshgen::translation(1, 0, 0))};
    std::vector<UInt> cursors(2, 0);

    // At rest both bones leave the vertices where they are.
    animation->setTime(0.0f, &bones, cursors.data());
    expectNear(animation->getPoses()[1], sMatrix::identity(), 1e-5f);
    // At the end (t = 1 keeps the stored time, so 0.999) the tip has turned about the joint at x = 1: the vertex
    // (2, 0) of the strip's end moves to about (1, 1).
    animation->setTime(0.999f, &bones, cursors.data());
    const sMatrix& tip = animation->getPoses()[1];
    float x = 2 * tip.m[0][0] + tip.m[3][0];
    float y = 2 * tip.m[0][1] + tip.m[3][1];
    EXPECT_NEAR(x, 1.0f, 2e-3f);
    EXPECT_NEAR(y, 1.0f, 2e-3f);

    EXPECT_NE(errorOf([&] { cache.getAnimation("units/missing.anim"); }), "no error");
    EXPECT_EQ(cache.getLoadedResource("units/missing.anim"), nullptr);
    animation->release();
    animation->release();
}
