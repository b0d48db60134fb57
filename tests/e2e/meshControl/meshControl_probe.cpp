// A small program for the mesh control end-to-end run: the real engine over SDL and OpenGL draws the controls of
// "UI/MeshControls.xml", each with a "Mesh" key, and the presented frame is read back twice, with the strip's
// animation at time 0 and at time 0.5. Checked against placements worked out here from the layout's values: every
// face of the lit cube that shows has the colour its turned normal and the light table give, the stretched block
// covers exactly its rectangle under the sprite drawn above it, and the strip is straight at time 0 and bent at
// its joint at time 0.5. It prints each sample, one "FAIL ..." line per fault and "result passed" or "result
// failed". Argument: the data folder, into which it first writes units/cube120.mesh (the generated cube made 120
// pixels a side in its vertices, as lit meshes are: the device lights with normals as the world matrix leaves
// them, so a scaled-up mesh would dim its light).
#include "engine/Ui/cControl.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/MatrixUtils.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "tests/e2e/support/probeMain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

using Platform::sMatrix;

namespace
{

// The first frames may precede the window; the strip's time changes after the first reading.
constexpr Int firstReading = 40;
constexpr Int secondReading = 55;
constexpr Float cubeSide = 120;
constexpr Float degreesToRadians = 0.017453292f;
// The layout's values that the expected placements are worked out from.
constexpr Float cubeX = 200, cubeY = 300, cubeDeep = 10, cubeYaw = 35, cubePitch = 25;
const DXColor cubeColour(0xE6 / 255.0f, 0x9A / 255.0f, 0x4D / 255.0f, 1);

const char* const controlNames[] = {"LitCube", "Block", "Cover", "Strip"};
std::vector<cControl*> g_controls;
cControl* g_strip = nullptr;
std::vector<Byte> g_cubeFile;
Int g_frame = 0;
Int g_failures = 0;

void fail(const String& text)
{
    std::printf("FAIL %s\n", text.c_str());
    ++g_failures;
}

// The colour at a logical point of the frame (the logical screen is 800 x 600).
UInt logical(const sFrame& frame, Int x, Int y)
{
    return frame.rgb(x * frame.width / 800, y * frame.height / 600);
}

void expect(const sFrame& frame, const String& what, Int x, Int y, UInt want, Int tolerance = 4)
{
    const UInt got = logical(frame, x, y);
    std::printf("sample %s at %d %d: %06X (want %06X)\n", what.c_str(), x, y, got, want);
    if (!sFrame::near(got, want, tolerance))
        fail(what + " has the wrong colour");
}

Bool readFrame(sFrame& frame, const char* pngVariable)
{
    frame = readPresentedFrame();
    if (frame.empty())
    {
        fail("no frame read back");
        return false;
    }
    saveFramePng(pngVariable, frame.bgra, frame.width, frame.height);
    return true;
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

Vector3 apply(const sMatrix& m, const Vector3& p, Float w = 1)
{
    return Vector3(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + w * m.m[3][0],
                   p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + w * m.m[3][1],
                   p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + w * m.m[3][2]);
}

// Three floats of a vertex of a mesh file of 32-byte vertices, offset bytes into the vertex.
Vector3 vertexField(const std::vector<Byte>& file, UInt index, UInt offset)
{
    Float xyz[3];
    std::memcpy(xyz, file.data() + 20 + 32 * index + offset, sizeof(xyz));
    return Vector3(xyz[0], xyz[1], xyz[2]);
}

UInt channel(Float value)
{
    return static_cast<UInt>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The faces of the lit cube that show, each sampled at its centre against the colour of its turned normal: the
// light table's ambient colour (the material's ambient colour is white) plus the control's colour times the light
// by the cosine between the normal and the way to the light.
void checkCube(const sFrame& frame)
{
    // The model turned over (y and depth), turned by -yaw about y and -pitch about x, placed at the centre and depth.
    sMatrix turnedOver = sMatrix::identity();
    turnedOver.m[1][1] = -1;
    turnedOver.m[2][2] = -1;
    sMatrix placed = sMatrix::identity();
    placed.m[3][0] = cubeX;
    placed.m[3][1] = cubeY;
    placed.m[3][2] = cubeDeep;
    const sMatrix world = product(
        product(product(turnedOver, rotationY(-cubeYaw * degreesToRadians)), rotationX(-cubePitch * degreesToRadians)),
        placed);

    const cGraphics::sLightTable& table = cGraphics::getInstance()->getLightTables().at(0);
    const Platform::sLight& light = table.lights.at(0);
    const Float length = std::sqrt(light.direction.x * light.direction.x + light.direction.y * light.direction.y +
                                   light.direction.z * light.direction.z);
    const Vector3 toLight(-light.direction.x / length, -light.direction.y / length, -light.direction.z / length);
    const Float ambient[3] = {table.ambient.r, table.ambient.g, table.ambient.b};
    const Float lightColour[3] = {light.diffuse.r, light.diffuse.g, light.diffuse.b};
    const Float material[3] = {cubeColour.r, cubeColour.g, cubeColour.b};
    int shown = 0;
    // Four vertices a face, drawn as the triangles 0 1 2 and 0 2 3.
    for (UInt face = 0; face < 6; ++face)
    {
        Vector3 corners[4];
        for (UInt i = 0; i < 4; ++i)
            corners[i] = apply(world, vertexField(g_cubeFile, 4 * face + i, 0));
        const Float cross = (corners[1].x - corners[0].x) * (corners[2].y - corners[0].y) -
                            (corners[1].y - corners[0].y) * (corners[2].x - corners[0].x);
        // Counter-clockwise on a screen whose y grows downwards: a face turned away, culled.
        if (cross <= 0)
            continue;
        ++shown;
        const Vector3 normal = apply(world, vertexField(g_cubeFile, 4 * face, 12), 0);
        const Float facing = normal.x * toLight.x + normal.y * toLight.y + normal.z * toLight.z;
        UInt want = 0;
        for (int c = 0; c < 3; ++c)
            want = want << 8 | channel(ambient[c] + material[c] * lightColour[c] * std::max(facing, 0.0f));
        const Int x = static_cast<Int>((corners[0].x + corners[1].x + corners[2].x + corners[3].x) / 4);
        const Int y = static_cast<Int>((corners[0].y + corners[1].y + corners[2].y + corners[3].y) / 4);
        char name[80];
        std::snprintf(name, sizeof(name), "cube face %u facing the light by %.2f", face, static_cast<double>(facing));
        expect(frame, name, x, y, want);
    }
    if (shown != 3)
        fail(std::to_string(shown) + " faces of the cube show, not 3");
}

void checkFirstFrame(const sFrame& frame)
{
    const UInt background = logical(frame, 5, 5);
    checkCube(frame);
    expect(frame, "beside the cube", static_cast<Int>(cubeX + cubeSide), static_cast<Int>(cubeY), background);

    // The block: the unit cube stretched to 200 x 80 around (560, 150), green by its emissive colour alone.
    const UInt green = 0x00FF00, red = 0xFF0000, yellow = 0xFFFF00;
    expect(frame, "block near its top-right corner", 650, 118, green);
    expect(frame, "block near its bottom-left corner", 468, 182, green);
    expect(frame, "block centre", 560, 150, green);
    expect(frame, "left of the block", 452, 150, background);
    expect(frame, "right of the block", 668, 150, background);
    expect(frame, "above the block", 560, 102, background);
    expect(frame, "below the block", 560, 198, background);
    expect(frame, "the sprite drawn over the block", 490, 130, red);

    // The strip turned half round: its root at (500, 480), its two bones running left to x 300, straight.
    expect(frame, "the strip's root half at time 0", 450, 480, yellow);
    expect(frame, "the strip's tip half at time 0", 325, 480, yellow);
    expect(frame, "above the joint at time 0", 347, 427, background);
}

void checkSecondFrame(const sFrame& frame)
{
    const UInt background = logical(frame, 5, 5), yellow = 0xFFFF00;
    // Model y is up: the tip bone's quarter turn toward model y lifts the tip on the screen.
    expect(frame, "the strip's root half at time 0.5", 450, 480, yellow);
    expect(frame, "the strip's tip lifted at time 0.5", 347, 427, yellow);
    expect(frame, "where the tip was at time 0", 325, 480, background);
}

void everyFrame()
{
    ++g_frame;
    if (g_frame == firstReading)
    {
        sFrame frame;
        if (readFrame(frame, "MESHCONTROL_PROBE_FRAME0"))
            checkFirstFrame(frame);
        // The control's animation position; the unit's time follows at its next rebuild.
        g_strip->setAnimPos(0.5f);
    }
    else if (g_frame == secondReading)
    {
        sFrame frame;
        if (readFrame(frame, "MESHCONTROL_PROBE_FRAME1"))
            checkSecondFrame(frame);
        std::printf("unit time of the strip %.3f\n", static_cast<double>(g_strip->getUnit().time));
        std::printf("result %s\n", g_failures == 0 ? "passed" : "failed");
        std::fflush(stdout);
        cLogic::getInstance()->exit();
    }
}

Bool start(void*)
{
    iXML* layout = cResourceManager::getInstance()->getXML("UI/MeshControls.xml");
    for (const char* name : controlNames)
    {
        iXML* node = nullptr;
        if (!layout->get(name, node) || node == nullptr)
        {
            std::printf("FAIL the layout has no %s\n", name);
            layout->release();
            return false;
        }
        auto* control = new cControl(nullptr);
        control->loadXML(node);
        g_controls.push_back(control);
        if (String(name) == "Strip")
            g_strip = control;
    }
    layout->release();
    if (cGraphics::getInstance()->getLightTables().empty() ||
        cGraphics::getInstance()->getLightTables()[0].lights.empty())
    {
        std::printf("FAIL the constants hold no light table\n");
        return false;
    }
    cLogic::getInstance()->setUserCallback(&everyFrame);
    std::printf("ready\n");
    std::fflush(stdout);
    return true;
}

Bool release(void*)
{
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    for (cControl* control : g_controls)
        delete control;
    g_controls.clear();
    return true;
}

// The generated cube made cubeSide pixels a side, written beside it before the engine indexes the data folder.
Bool writeLitCube(const String& dataFolder)
{
    std::ifstream in(dataFolder + "/units/cube.mesh", std::ios::binary);
    g_cubeFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    UInt vertices = 0;
    if (g_cubeFile.size() < 20)
        return false;
    std::memcpy(&vertices, g_cubeFile.data() + 8, 4);
    if (g_cubeFile.size() < 20 + 32 * static_cast<size_t>(vertices))
        return false;
    for (UInt v = 0; v < vertices; ++v)
        for (UInt k = 0; k < 3; ++k)
        {
            Float value = 0;
            std::memcpy(&value, g_cubeFile.data() + 20 + 32 * v + 4 * k, 4);
            value *= cubeSide;
            std::memcpy(g_cubeFile.data() + 20 + 32 * v + 4 * k, &value, 4);
        }
    std::ofstream out(dataFolder + "/units/cube120.mesh", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(g_cubeFile.data()), static_cast<std::streamsize>(g_cubeFile.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !writeLitCube(argv[1]))
    {
        std::printf("FAIL usage: meshControl_probe <data folder holding units/cube.mesh>\n");
        return 1;
    }
    if (runProbe(&start, &release) != 0)
        return 1;
    return g_failures == 0 ? 0 : 1;
}
