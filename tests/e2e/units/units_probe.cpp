// Units through the renderer on the GL device in a real window: a lit cube and a skinned, textured strip drawn
// between sprites. The presented frame is read back: every face of the cube that shows has the colour its
// normal and the light table give, a sprite drawn after the cube covers it, and the strip is straight at time 0
// and bent at the joint at time 0.5. Prints one line per failed check and "N passed, N failed"; exit 77 without a
// display. Arguments: the data folder (its constants hold light table 0) [, a prefix for PNG files of the frames].
#include "engine/files/cFileManager.h"
#include "engine/graphics/MatrixUtils.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/iMesh.h"
#include "engine/resources/cAnimation.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/resources/readResourceFile.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "engine/text/utf.h"
#include "platform/Platform.h"
#include "tests/support/sFrame.h"
#include "tools/support/encodePng.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using Platform::sMatrix;

namespace
{

cPixelChecks checked;
constexpr Int width = 800;
constexpr Int height = 600;
constexpr UInt backColor = 0xFF203040u;
constexpr UInt yellow = 0xFFFF00u;
constexpr UInt cyan = 0x00FFFFu;

// A picture two texels wide: yellow on the left, cyan on the right.
std::vector<Byte> twoColourPng()
{
    const Byte pixels[] = {0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF};
    return encodePng({pixels, 2, 1, ePngPixels::rgba});
}

// The generated cube (positions, normals, uv; 32 bytes a vertex after a 20-byte head) made side pixels big in
// its vertices: the device, like the one the engine was made for, lights with normals as the world matrix leaves
// them, so a world matrix that scales would scale the light too.
std::vector<Byte> cubeOfSide(const std::vector<Byte>& file, Float side)
{
    std::vector<Byte> bytes = file;
    UInt vertices = 0;
    std::memcpy(&vertices, bytes.data() + 8, 4);
    for (UInt v = 0; v < vertices; ++v)
        for (UInt k = 0; k < 3; ++k)
        {
            Float value = 0;
            std::memcpy(&value, bytes.data() + 20 + 32 * v + 4 * k, 4);
            value *= side;
            std::memcpy(bytes.data() + 20 + 32 * v + 4 * k, &value, 4);
        }
    return bytes;
}

// Three floats of vertex index of a mesh file of 32-byte vertices, offset bytes into the vertex.
Vector3 vertexField(const std::vector<Byte>& file, UInt index, UInt offset)
{
    Float xyz[3];
    std::memcpy(xyz, file.data() + 20 + 32 * index + offset, sizeof(xyz));
    return Vector3(xyz[0], xyz[1], xyz[2]);
}

sMatrix rotationX(Float angle)
{
    sMatrix m = sMatrix::identity();
    const Float c = std::cos(angle), s = std::sin(angle);
    m.m[1][1] = c;
    m.m[1][2] = s;
    m.m[2][1] = -s;
    m.m[2][2] = c;
    return m;
}

sMatrix rotationY(Float angle)
{
    sMatrix m = sMatrix::identity();
    const Float c = std::cos(angle), s = std::sin(angle);
    m.m[0][0] = c;
    m.m[0][2] = -s;
    m.m[2][0] = s;
    m.m[2][2] = c;
    return m;
}

sMatrix product(const sMatrix& a, const sMatrix& b)
{
    sMatrix out;
    multiplyMatrix(out, a, b);
    return out;
}

sMatrix scaleAndMove(Float scale, Float x, Float y)
{
    sMatrix m = sMatrix::identity();
    m.m[0][0] = m.m[1][1] = m.m[2][2] = scale;
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

Vector3 apply(const sMatrix& m, const Vector3& p, Float w = 1)
{
    return Vector3(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + w * m.m[3][0],
                   p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + w * m.m[3][1],
                   p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + w * m.m[3][2]);
}

iGraphics::sSprite box(Float left, Float top, Float right, Float bottom, UInt color)
{
    iGraphics::sSprite sprite;
    sprite.corner[0] = {left, top, color};
    sprite.corner[1] = {right, top, color};
    sprite.corner[2] = {left, bottom, color};
    sprite.corner[3] = {right, bottom, color};
    return sprite;
}

UInt channel(Float value)
{
    return static_cast<UInt>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::printf("usage: units_probe <data folder> [frame prefix]\n");
        return 2;
    }
    sContext context;
    context.hWnd = Platform::windows().createWindow(u"Brannik_units", u"units check");
    if (context.hWnd == 0 || !Platform::renderSystem().initialize())
    {
        std::printf("skipped: no display\n");
        return 77;
    }
    try
    {
        cFileManager files("pack", nullptr, utf8ToWString(argv[1]));
        cResourceManager cache;
        cConstants constants("sys/constants.xml");
        cSettings settings("sys/settings.xml");
        settings.setPropertyT("graphics", "fullscreen", false);
        settings.setPropertyT("graphics", "width", width);
        settings.setPropertyT("graphics", "height", height);
        cGraphics graphics(context);
        // The frames are read back once presented.
        graphics.getDevice()->keepPresentedFrames(true);
        if (graphics.getLightTables().empty() || graphics.getLightTables()[0].lights.empty())
        {
            checked.expectThat("the constants hold a light table", false);
            return checked.finish();
        }

        // The cube, 160 pixels a side, turned so that three faces show, lit by table 0.
        const std::vector<Byte> cubeBytes = cubeOfSide(readResourceFile("units/cube.mesh"), 160);
        iMesh* cube = iMesh::create("units/cube.mesh", cubeBytes);
        iGraphics::sUnit lit;
        lit.mesh = cube;
        lit.world = product(product(rotationY(0.6f), rotationX(-0.45f)), scaleAndMove(1, 200, 300));
        lit.material.diffuse = DXColor(0.9f, 0.6f, 0.3f, 1);
        lit.material.ambient = DXColor(1, 1, 1, 1);
        lit.lighting = true;
        lit.light_table = 0;

        // The strip, 100 pixels a unit, its root at (450, 300), textured yellow then cyan along its length.
        auto* strip = dynamic_cast<iMesh*>(cache.getMesh("units/strip.mesh"));
        auto* bend = dynamic_cast<cAnimation*>(cache.getAnimation("units/bend.anim"));
        const std::vector<Byte> png = twoColourPng();
        auto* picture = new cTexture(png.data(), png.size());
        iGraphics::sUnit skinned;
        skinned.mesh = strip;
        skinned.animation = bend;
        skinned.texture = picture;
        skinned.world = scaleAndMove(100, 450, 300);

        auto drawFrame = [&](Float time) {
            skinned.time = time;
            graphics.beginRender();
            graphics.render(box(0, 0, width, height, backColor), static_cast<cTexture*>(nullptr), 0x2, 0);
            graphics.render(lit, 0, 0);
            graphics.render(box(190, 290, 210, 310, 0xFFFF0000u), static_cast<cTexture*>(nullptr), 0, 0);
            graphics.render(skinned, 0, 0);
            graphics.endRender();
        };
        auto readBack = [&](const char* suffix) {
            const sFrame pixels = sFrame::readPresented(*graphics.getDevice(), 0, 0, width, height);
            if (argc > 2)
                pixels.savePng(String(argv[2]) + suffix + ".png");
            return pixels;
        };

        // A frame is presented by the next one.
        drawFrame(0);
        drawFrame(0.5f);
        const sFrame straight = readBack("-straight");
        drawFrame(0.5f);
        const sFrame bent = readBack("-bent");

        // Each face that faces the screen (clockwise there) shows the colour of its normal under the light.
        const cGraphics::sLightTable& table = graphics.getLightTables()[0];
        const Platform::sLight& light = table.lights[0];
        const UInt ambient = cGraphics::packColor(table.ambient);
        const Float ambientLevel[3] = {((ambient >> 16) & 0xFF) / 255.0f, ((ambient >> 8) & 0xFF) / 255.0f,
                                       (ambient & 0xFF) / 255.0f};
        const Float length = std::sqrt(light.direction.x * light.direction.x + light.direction.y * light.direction.y +
                                       light.direction.z * light.direction.z);
        const Vector3 toLight(-light.direction.x / length, -light.direction.y / length, -light.direction.z / length);
        const Float lightColour[3] = {light.diffuse.r, light.diffuse.g, light.diffuse.b};
        const Float materialColour[3] = {lit.material.diffuse.r, lit.material.diffuse.g, lit.material.diffuse.b};
        int shown = 0;
        // Four vertices a face, drawn as the triangles 0 1 2 and 0 2 3.
        for (UInt face = 0; face < 6; ++face)
        {
            Vector3 corners[4];
            for (UInt i = 0; i < 4; ++i)
                corners[i] = apply(lit.world, vertexField(cubeBytes, 4 * face + i, 0));
            const Float cross = (corners[1].x - corners[0].x) * (corners[2].y - corners[0].y) -
                                (corners[1].y - corners[0].y) * (corners[2].x - corners[0].x);
            // Counter-clockwise on a screen whose y grows downwards: the back of the cube, culled.
            if (cross <= 0)
                continue;
            ++shown;
            const Vector3 turned = apply(lit.world, vertexField(cubeBytes, 4 * face, 12), 0);
            const Float facing = turned.x * toLight.x + turned.y * toLight.y + turned.z * toLight.z;
            UInt want = 0;
            for (int c = 0; c < 3; ++c)
                want =
                    want << 8 | channel(ambientLevel[c] + materialColour[c] * lightColour[c] * std::max(facing, 0.0f));
            const Int x = static_cast<Int>((corners[0].x + corners[1].x + corners[2].x + corners[3].x) / 4);
            const Int y = static_cast<Int>((corners[0].y + corners[1].y + corners[2].y + corners[3].y) / 4);
            char name[80];
            std::snprintf(name, sizeof(name), "cube face %u (facing the light by %.2f)", face,
                          static_cast<double>(facing));
            std::printf("%s at %d,%d: %06X\n", name, x, y, want);
            checked.expect(name, straight, x, y, want, 4);
        }
        checked.expectThat("3 faces of the cube show", shown == 3, std::to_string(shown) + " show");

        const UInt background = backColor & 0xFFFFFF;
        checked.expect("the sprite drawn after the cube", straight, 200, 300, 0xFF0000, 4);
        checked.expect("beside the cube", straight, 40, 40, background, 4);
        checked.expect("the strip's root half at time 0", straight, 500, 300, yellow, 4);
        checked.expect("the strip's tip half at time 0", straight, 625, 300, cyan, 4);
        checked.expect("below the joint at time 0", straight, 603, 353, background, 4);
        checked.expect("the strip's root half at time 0.5", bent, 500, 300, yellow, 4);
        checked.expect("the strip's tip turned down at time 0.5", bent, 603, 353, cyan, 4);
        checked.expect("where the tip was at time 0", bent, 625, 300, background, 4);

        picture->release();
        cube->release();
        strip->release();
        bend->release();
        cache.freeReleasedResources();
    }
    catch (const std::string& error)
    {
        checked.expectThat(error, false);
    }
    return checked.finish();
}
