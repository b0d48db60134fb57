// Effect files read back as the library's writer wrote them, in every version, and damaged ones refused.
#include "engine/particles/CEffectFile.h"

#include "engine/particles/CException.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CMeshSet.h"
#include "engine/particles/CNovaException.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CRecordingNovaDevice.h"
#include "tests/engine/particles/effectFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace NovaParticles;
using NovaFixtures::Bytes;

namespace
{

// Builds a curve key from a time and a value; the key's other members keep their defaults.
CKey Key(float time, float value)
{
    CKey key;
    key.time = time;
    key.value = value;
    return key;
}

// memcpy avoids the alignment and aliasing problems of casting a byte pointer to float.
float FloatAt(const Bytes& bytes, std::size_t offset)
{
    float value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Overwrites 4 bytes in host byte order; the damage cases use it to patch counts and kinds inside
// written files.
void PutWord(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A library with the recording device attached, and files loaded through a caller's file over bytes.
class EffectFileTest : public ::testing::Test
{
protected:
    // The recording device is attached before any load, so mesh loading has a device to build
    // vertex buffers on.
    EffectFileTest() { library.AttachDevice(&device, nullptr); }

    // The user file lives only for this call, so LoadFile must finish reading before returning.
    // The result is cast from the library's return type and owned by the caller.
    std::unique_ptr<CEffectFile> Load(const Bytes& bytes)
    {
        NovaFixtures::CMemoryUserFile file(bytes);
        return std::unique_ptr<CEffectFile>(static_cast<CEffectFile*>(library.LoadFile(&file)));
    }

    // The message a load of the bytes throws; "" when it loads.
    std::string LoadError(const Bytes& bytes)
    {
        try
        {
            // The loaded effect is discarded at once; only whether and how the load throws
            // matters. Archive errors arrive here as CNovaException with the archive's own text.
            Load(bytes);
        }
        catch (const CNovaException& error)
        {
            return error.what();
        }
        return "";
    }

    NovaGraphics::CRecordingNovaDevice device;
    CParticleLibrary library;
    // The effect built in memory and written by NovaFixtures::Written; it shares the test's
    // library.
    CEffectFile model{&library};
};

} // namespace

TEST_F(EffectFileTest, CurvesKeepUpToThreeKeysInside)
{
    CEmitterTemplate& emitter = model.AddEmitterTemplate();
    emitter.name = "Curves";
    // Three keys stay inline and four do not, so inline storage holds at most three keys. The true
    // argument comes back as IsSmooth, even on an empty curve.
    emitter.e[EmitterCurve::LifeMultiplier].SetKeys({Key(0, 1), Key(10, 2), Key(20, 3)}, true);
    emitter.e[EmitterCurve::RateMultiplier].SetKeys({Key(0, 1), Key(10, 2), Key(20, 3), Key(30, 4)});
    emitter.e[EmitterCurve::Spread].SetKeys(nullptr, 0, true);
    const auto loaded = Load(NovaFixtures::Written(model));
    const CEmitterTemplate& read = loaded->GetTemplate(0);
    EXPECT_TRUE(read.e[EmitterCurve::LifeMultiplier].IsInline());
    EXPECT_TRUE(read.e[EmitterCurve::LifeMultiplier] == emitter.e[EmitterCurve::LifeMultiplier]);
    EXPECT_FALSE(read.e[EmitterCurve::RateMultiplier].IsInline());
    EXPECT_TRUE(read.e[EmitterCurve::RateMultiplier] == emitter.e[EmitterCurve::RateMultiplier]);
    EXPECT_EQ(read.e[EmitterCurve::Spread].GetCount(), 0);
    EXPECT_TRUE(read.e[EmitterCurve::Spread].IsSmooth());
}

TEST_F(EffectFileTest, LayersResolveTheirShapesAndKeepTheirFlags)
{
    CShape& shape = model.AddShape();
    shape.id = 5;
    shape.AddFrame().bytes = {1, 2, 3};
    CEmitterTemplate& emitter = model.AddEmitterTemplate();
    // Three layers: one with no shape, one claiming shape id 77, which no shape in the file has,
    // and one drawing shape id 5.
    CLayerTemplate& none = emitter.AddLayer();
    CLayerTemplate& missing = emitter.AddLayer();
    missing.hasShape = true;
    missing.shapeId = 77;
    CLayerTemplate& drawn = emitter.AddLayer();
    drawn.shape = &shape;
    drawn.sameSize = false;
    none.burst = true;
    none.randomOrbitSign = true;
    missing.immortal = true;
    missing.randomSpinSign = true;

    const auto loaded = Load(NovaFixtures::Written(model));
    const CEmitterTemplate& read = loaded->GetTemplate(0);
    ASSERT_EQ(read.GetNumLayers(), 3);
    // An unresolved id leaves shape null but keeps hasShape and shapeId. A resolvable one points
    // at the loaded file's own shape, not the model's.
    EXPECT_EQ(read.GetLayer(0).shape, nullptr);
    EXPECT_FALSE(read.GetLayer(0).hasShape);
    EXPECT_EQ(read.GetLayer(1).shape, nullptr);
    EXPECT_TRUE(read.GetLayer(1).hasShape);
    EXPECT_EQ(read.GetLayer(1).shapeId, 77u);
    EXPECT_EQ(read.GetLayer(2).shape, &loaded->GetShape(0));

    // Flags: only what was set, and size y following size x unless bit 5 says otherwise.
    struct SFlags
    {
        bool burst, immortal, randomSpinSign, randomOrbitSign, sameSize;
    };
    // Each row matches the flags set above; only the drawn layer has sameSize cleared.
    const SFlags expected[] = {
        {true, false, false, true, true}, {false, true, true, false, true}, {false, false, false, false, false}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const CLayerTemplate& layer = read.GetLayer(i);
        EXPECT_EQ(layer.burst, expected[i].burst);
        EXPECT_EQ(layer.immortal, expected[i].immortal);
        EXPECT_EQ(layer.randomSpinSign, expected[i].randomSpinSign);
        EXPECT_EQ(layer.randomOrbitSign, expected[i].randomOrbitSign);
        EXPECT_EQ(layer.sameSize, expected[i].sameSize);
    }
}

TEST_F(EffectFileTest, ANestedTemplateIsReadWholeBeforeTheRestOfItsLayer)
{
    CEmitterTemplate& outer = model.AddEmitterTemplate();
    outer.name = "Outer";
    CLayerTemplate& carrier = outer.AddLayer();
    CEmitterTemplate& inner = carrier.AddSubEmitter();
    inner.name = "Inner";
    inner.subEmitterRole = 1;
    inner.AddLayer().AddSubEmitter().name = "Deepest";
    // These layer and template values are set after the sub-emitter is added, so they are written
    // after its bytes. They only read back if the nested template is consumed whole in between.
    carrier.orientation = 2;
    carrier.burstCount = 7;
    carrier.pivot[0] = 3;
    carrier.pivot[1] = 4;
    carrier.angles[2] = 0.5f;
    outer.auxValue = 12;

    const auto loaded = Load(NovaFixtures::Written(model));
    const CEmitterTemplate& read = loaded->GetTemplate(0);
    const CLayerTemplate& layer = read.GetLayer(0);
    ASSERT_EQ(layer.GetNumSubEmitters(), 1);
    const CEmitterTemplate& sub = layer.GetSubEmitter(0);
    EXPECT_STREQ(sub.GetName(), "Inner");
    EXPECT_EQ(sub.subEmitterRole, 1);
    // Reading also links each sub-emitter to its owning layer and to the top-level template.
    EXPECT_EQ(sub.GetOwnerLayer(), &layer);
    EXPECT_EQ(sub.GetRoot(), &read);
    EXPECT_STREQ(sub.GetLayer(0).GetSubEmitter(0).GetName(), "Deepest");
    EXPECT_EQ(layer.orientation, 2);
    EXPECT_EQ(layer.burstCount, 7);
    EXPECT_EQ(layer.pivot[1], 4.0f);
    EXPECT_EQ(layer.angles[2], 0.5f);
    EXPECT_EQ(read.auxValue, 12.0f);
}

TEST_F(EffectFileTest, OlderVersionsFillWhatTheyDoNotStore)
{
    CShape& shape = model.AddShape();
    shape.id = 9;
    shape.randomStart = true;
    shape.AddFrame().bytes = {1};
    CEmitterTemplate& emitter = model.AddEmitterTemplate();
    emitter.e[EmitterCurve::ShapeWidth].SetKeys({Key(0, 2), Key(50, 6)});
    emitter.e[EmitterCurve::ShapeHeight].SetConstant(99);
    emitter.columns = 3;
    emitter.rows = 5;
    CLayerTemplate& layer = emitter.AddLayer();
    layer.shape = &shape;
    layer.l[LayerCurve::SizeX].SetConstant(2);
    layer.l[LayerCurve::SizeY].SetConstant(3);
    layer.l[LayerCurve::SizeXVariation].SetConstant(0.25f);
    layer.l[LayerCurve::SizeXOverLife].SetKeys({Key(0, 1), Key(1, 0)});
    layer.l[LayerCurve::VisibilityReduction].SetKeys({Key(0, 0.5f), Key(1, 0.25f)}, true);

    // Each version is written and read back. Below 0x25000, the height curve copies the width,
    // rows reads as the columns value 3, and randomStart is lost. Below 0x26000, every size-Y
    // curve copies its size-X counterpart. Below 0x27000, visibility reduction is one unsmoothed
    // key reading 0.
    for (int version : {0x24000, 0x25000, 0x26000, 0x27000, 0x28000})
    {
        SCOPED_TRACE(version);
        const Bytes bytes = NovaFixtures::Written(model, version);
        const auto loaded = Load(bytes);
        const CEmitterTemplate& read = loaded->GetTemplate(0);
        const CLayerTemplate& readLayer = read.GetLayer(0);
        EXPECT_TRUE(read.e[EmitterCurve::ShapeWidth] == emitter.e[EmitterCurve::ShapeWidth]);
        EXPECT_TRUE(read.e[EmitterCurve::ShapeHeight] ==
                    emitter.e[version < 0x25000 ? EmitterCurve::ShapeWidth : EmitterCurve::ShapeHeight]);
        EXPECT_EQ(read.rows, version < 0x25000 ? 3 : 5);
        EXPECT_EQ(loaded->GetShape(0).randomStart, version >= 0x25000);
        EXPECT_EQ(readLayer.l[LayerCurve::SizeY].Value(0), version < 0x26000 ? 2.0f : 3.0f);
        EXPECT_EQ(readLayer.l[LayerCurve::SizeYVariation].Value(0), version < 0x26000 ? 0.25f : 0.0f);
        EXPECT_TRUE(readLayer.l[LayerCurve::SizeYOverLife] ==
                    layer.l[version < 0x26000 ? LayerCurve::SizeXOverLife : LayerCurve::SizeYOverLife]);
        const CKeyCurve& reduction = readLayer.l[LayerCurve::VisibilityReduction];
        if (version < 0x27000)
        {
            EXPECT_EQ(reduction.GetCount(), 1);
            EXPECT_EQ(reduction.Value(0.5f), 0.0f);
            EXPECT_FALSE(reduction.IsSmooth());
        }
        else
        {
            EXPECT_TRUE(reduction == layer.l[LayerCurve::VisibilityReduction]);
        }

        // The shape starts after the header (8 bytes), the empty mesh set (16) and the shape count (4).
        const std::size_t shapeAt = 28;
        // Before 0x28000, a shape stores its 4-byte frame count, then its empty name (one prefix
        // byte), then its id. From 0x28000 it stores name, id, 4 bytes of flags, then the frame
        // count: offsets 28, 29, 33 and 37.
        if (version < 0x28000)
        {
            EXPECT_EQ(bytes[shapeAt], 1) << "frame count first";
            EXPECT_EQ(bytes[shapeAt + 4], 0) << "then the name";
            EXPECT_EQ(bytes[shapeAt + 5], 9) << "then the id";
        }
        else
        {
            EXPECT_EQ(bytes[shapeAt], 0) << "the name first";
            EXPECT_EQ(bytes[shapeAt + 1], 9) << "then the id";
            EXPECT_EQ(bytes[shapeAt + 5], 0) << "then the flags";
            EXPECT_EQ(bytes[shapeAt + 9], 1) << "then the frame count";
        }
    }

    // The oldest files store half the width: a width of 1 and 3 reads back as 2 and 6, as width and height. The
    // template starts after the shape (4 + 1 + 4 + 4 + 1 + 8 + 4 + 4 + 2 = 32 bytes) and the template count; twelve
    // curves of one key (36 bytes each) come before the width's keys.
    const Bytes oldest = NovaFixtures::Written(model, 0x24000);
    // 28 + 32 + 4 + 432 + 4 = 500. Each key's value sits 4 bytes after its start, and the second
    // key starts 28 bytes after the first.
    const std::size_t widthKeys = 28 + 32 + 4 + 12 * 36 + 4;
    EXPECT_EQ(FloatAt(oldest, widthKeys + 4), 1.0f);
    EXPECT_EQ(FloatAt(oldest, widthKeys + 28 + 4), 3.0f);
    const auto loaded = Load(oldest);
    // At time 50, the second key's stored 3 is doubled to 6 and reaches the height through the
    // copy from the width.
    EXPECT_EQ(loaded->GetTemplate(0).e[EmitterCurve::ShapeHeight].Evaluate(50), 6.0f);
}

TEST_F(EffectFileTest, MeshSets)
{
    CMeshSet& set = model.GetMeshSet();
    auto bitmap = std::make_unique<CMeshBitmap>(&set);
    bitmap->id = 4;
    bitmap->name = "skin";
    set.bitmaps.push_back(std::move(bitmap));
    auto material = std::make_unique<CMeshMaterial>(&set);
    material->id = 2;
    material->values[12] = 0xABCD;
    material->hasMap[1] = true;
    material->maps[1].bitmapId = 4;
    set.materials.push_back(std::move(material));
    auto bare = std::make_unique<CMeshMaterial>(&set);
    bare->id = 3;
    set.materials.push_back(std::move(bare));
    auto object = std::make_unique<CMeshObject>(&set);
    object->id = 6;
    object->materialId = 0;
    object->geometry.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    object->geometry.faces = {0, 1, 2, 0, 2, 3};
    object->geometry.channels.push_back({{0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 2}});
    set.objects.push_back(std::move(object));
    // References get ids 16 and 109 (10 plus the target); object 6 exists and object 99 does not.
    for (unsigned target : {6u, 99u})
    {
        auto reference = std::make_unique<CMeshReference>(&set);
        reference->id = 10 + target;
        reference->objectId = target;
        reference->scale[1] = 2;
        set.references.push_back(std::move(reference));
    }
    CLayerTemplate& layer = model.AddEmitterTemplate().AddLayer();
    // Entries one and three name reference 16 and entry two names 109; the weights 1 + 2 + 3 give
    // the expected total of 6.
    for (int weight = 1; weight <= 3; ++weight)
        layer.meshShapes.entries.push_back({nullptr, weight == 2 ? 109u : 16u, weight, 1.5f, weight == 3});

    const auto loaded = Load(NovaFixtures::Written(model));
    const CMeshSet& read = loaded->GetMeshSet();
    ASSERT_EQ(read.materials.size(), 2u);
    // Material ids are 2 and 3, so materialId 0 on the object resolves to no material. The map
    // naming bitmap 4 resolves to the loaded bitmap.
    EXPECT_EQ(read.materials[0]->values[12], 0xABCDu);
    EXPECT_FALSE(read.materials[0]->hasMap[0]);
    EXPECT_EQ(read.materials[0]->maps[1].bitmap, read.bitmaps[0].get());
    EXPECT_FALSE(read.materials[1]->hasMap[0] || read.materials[1]->hasMap[1]);
    const auto& readObject = static_cast<const CMeshObject&>(*read.objects[0]);
    EXPECT_EQ(readObject.material, nullptr);
    EXPECT_EQ(read.references[0]->object, &readObject);
    EXPECT_EQ(read.references[0]->scale[1], 2.0f);
    EXPECT_EQ(read.references[1]->object, nullptr);

    // Only the reference with an object builds a buffer: two faces, six white vertices.
    ASSERT_TRUE(readObject.geometry.vertexBuffer);
    const auto& buffer =
        dynamic_cast<const NovaGraphics::CRecordingNovaVertexBuffer&>(*readObject.geometry.vertexBuffer);
    // Two faces of three corners give 6 vertices of 24 bytes each. The colour is at byte 12,
    // texture u at 16 and v at 20, and the position starts at 0.
    EXPECT_EQ(buffer.bytes.size(), 6u * 24);
    EXPECT_EQ(buffer.formatFlags, 0x10009u);
    for (int vertex = 0; vertex < 6; ++vertex)
    {
        std::uint32_t colour = 0;
        std::memcpy(&colour, buffer.bytes.data() + vertex * 24 + 12, 4);
        EXPECT_EQ(colour, 0xFFFFFFFFu);
    }
    // The second face has no texture face: its coordinates are (0, 0).
    EXPECT_EQ(FloatAt(buffer.bytes, 2 * 24 + 16), 1.0f);
    EXPECT_EQ(FloatAt(buffer.bytes, 4 * 24 + 16), 0.0f);
    // Byte 4 of vertex 2 is the y of position index 2, (1, 1, 0).
    EXPECT_EQ(FloatAt(buffer.bytes, 2 * 24 + 4), 1.0f);

    const CMeshShapes& shapes = loaded->GetTemplate(0).GetLayer(0).meshShapes;
    EXPECT_EQ(shapes.totalWeight, 6);
    EXPECT_EQ(shapes.entries[0].reference, read.references[0].get());
    EXPECT_EQ(shapes.entries[1].reference, read.references[1].get());
    EXPECT_TRUE(shapes.entries[2].randomRotation);
    EXPECT_EQ(shapes.meshSet, &read);
}

TEST_F(EffectFileTest, ShapesNoLayerDrawsLoseTheirFrames)
{
    // Shape 0 is drawn by the top layer and shape 1 by a sub-emitter's layer, so shapes used only
    // inside nested templates still count. Shape 2 is drawn by no layer.
    for (unsigned id = 1; id <= 3; ++id)
    {
        CShape& shape = model.AddShape();
        shape.id = id;
        shape.AddFrame().bytes = {static_cast<unsigned char>(id)};
    }
    CLayerTemplate& top = model.AddEmitterTemplate().AddLayer();
    top.shape = &model.GetShape(0);
    top.AddSubEmitter().AddLayer().shape = &model.GetShape(1);
    const Bytes bytes = NovaFixtures::Written(model);

    const auto loaded = Load(bytes);
    EXPECT_EQ(loaded->GetShape(0).GetNumFrames(), 1);
    EXPECT_EQ(loaded->GetShape(1).GetNumFrames(), 1);
    EXPECT_EQ(loaded->GetShape(2).GetNumFrames(), 0);

    // The library flag keeps frames for shapes no layer draws.
    library.SetFlags(CParticleLibrary::flagKeepAllShapes);
    EXPECT_EQ(Load(bytes)->GetShape(2).GetNumFrames(), 1);
}

TEST_F(EffectFileTest, DamagedFilesAreRefusedWhole)
{
    const std::string corrupted = "Invalid or corrupted .nova file ";
    struct SCase
    {
        const char* name;
        std::function<void(CEffectFile&)> build;
        std::function<void(Bytes&)> damage;
        std::string error;
    };
    // Cases with no damage are written faithfully but break a reader limit: 129 channels, a face
    // index past the single position, nine nested sub-emitters, and an oversized palette. The
    // others are patched after writing.
    const SCase cases[] = {
        {"more than 128 channels",
         [](CEffectFile& effect) {
             auto object = std::make_unique<CMeshObject>(&effect.GetMeshSet());
             object->geometry.channels.resize(129);
             effect.GetMeshSet().objects.push_back(std::move(object));
         },
         nullptr, corrupted},
        {"a node of another kind",
         [](CEffectFile& effect) {
             effect.GetMeshSet().objects.push_back(std::make_unique<CMeshObject>(&effect.GetMeshSet()));
         },
         [](Bytes& bytes) { PutWord(bytes, 20, 2); }, corrupted},
        {"a face naming a position that does not exist",
         [](CEffectFile& effect) {
             auto object = std::make_unique<CMeshObject>(&effect.GetMeshSet());
             object->geometry.positions = {0, 0, 0};
             object->geometry.faces = {0, 0, 1};
             effect.GetMeshSet().objects.push_back(std::move(object));
         },
         nullptr, corrupted},
        {"sub-emitters nine deep",
         [](CEffectFile& effect) {
             CEmitterTemplate* emitter = &effect.AddEmitterTemplate();
             for (int depth = 0; depth < 9; ++depth)
                 emitter = &emitter->AddLayer().AddSubEmitter();
         },
         nullptr, corrupted},
        {"a shape whose frames come from outside the file", [](CEffectFile& effect) { effect.AddShape(); },
         [](Bytes& bytes) { bytes[33] = 1; }, corrupted},
        {"a TGA frame with 257 palette entries",
         [](CEffectFile& effect) {
             // The frame bytes are taken as written; only the case name states what they hold.
             effect.AddShape().AddFrame().bytes = {0, 1, 1, 0, 0, 1, 1, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0};
             effect.AddEmitterTemplate().AddLayer().shape = &effect.GetShape(0);
         },
         nullptr, corrupted},
        {"a negative shape count", nullptr, [](Bytes& bytes) { PutWord(bytes, 24, 0xFFFFFFFFu); }, corrupted},
        {"more templates than bytes", nullptr, [](Bytes& bytes) { PutWord(bytes, 28, 1000000); },
         "Archive serialization error: Cannot read 128000000 bytes, 52 readed"},
        // The frame's size follows the shape's name, id, flags and frame count; 4 bytes of it, 8 of size units,
        // 4 + 4 + 1 + 1 + 1 of the shape's end, the template count and the trailer (52) are left after it.
        {"a frame longer than the file",
         [](CEffectFile& effect) {
             effect.AddShape().AddFrame().bytes = {1, 2, 3, 4};
         },
         [](Bytes& bytes) { PutWord(bytes, 41, 0x7FFFFFFF); },
         "Archive serialization error: Cannot read 2147483647 bytes, 79 readed"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEffectFile effect(&library);
        if (c.build)
            c.build(effect);
        // A fresh effect for each case, so one case's templates and shapes cannot leak into the
        // next.
        Bytes bytes = NovaFixtures::Written(effect);
        if (c.damage)
            c.damage(bytes);
        EXPECT_EQ(LoadError(bytes), c.error);
    }
    // By name, the refusal names the file.
    CEffectFile deep(&library);
    CEmitterTemplate* emitter = &deep.AddEmitterTemplate();
    for (int depth = 0; depth < 9; ++depth)
        emitter = &emitter->AddLayer().AddSubEmitter();
    // Loading by path puts the quoted path into the message. The in-memory loads above end the
    // same text with a trailing space and no name.
    const NovaFixtures::CTempFile temp("deep.nova", NovaFixtures::Written(deep));
    try
    {
        // The result is deleted only if the load unexpectedly succeeds.
        delete library.LoadFile(temp.path.string().c_str());
        FAIL() << "nine levels loaded";
    }
    catch (const CNovaException& error)
    {
        EXPECT_EQ(std::string(error.what()), "Invalid or corrupted .nova file '" + temp.path.string() + "'");
    }
    // Eight levels are fine.
    CEffectFile eight(&library);
    emitter = &eight.AddEmitterTemplate();
    // Eight sub-emitters nested below the top template load, so nine is the first depth refused.
    for (int depth = 0; depth < 8; ++depth)
        emitter = &emitter->AddLayer().AddSubEmitter();
    EXPECT_EQ(LoadError(NovaFixtures::Written(eight)), "");
}
