// The pictures of the shop's enemy, houses, upgrade scroll, medals, gems and locks, in the game's dusk palette,
// written into "textures/shop", and the one-pixel default scheme "pixel.png" at the data folder's root. The enemy
// is our own grumpy cloud-keeper: a round storm cloud with eyes, four 128-pixel frames in a row (calm, frowning,
// puffed up, startled). Houses: a small cottage (type 0) and a tall tower (type 1), 96 x 96. The scroll: a
// parchment 512 x 320 and a wooden roller 48 x 360. A medal: four 128-pixel frames in a row (normal, hover,
// pressed, selected); a socket 32 x 32; a gem per item colour 28 x 28; a lock 24 x 24; a scheme picture per
// item colour 160 x 120, and a medal picture per item colour 128 x 128 for the unlock panels. The scroll's Back
// button, 192 x 64: the game's green button with a white arrow pointing left instead of a caption.
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

namespace texgen
{
namespace
{

// Draws the shop's pictures by painting shapes onto fresh canvases and writes each one as a PNG.
// Every draw function calls paint in order, and each later call covers the earlier ones where they
// overlap, so the order of calls decides what lies on top. The strips with several frames (the
// enemy and the medal) loop over four frames and offset each one by 128 pixels in a single
// 512-wide canvas. drawShopTextures makes the folder, writes every picture plus one per item
// colour, and lastly writes the single white pixel at the data root.
const sColour gold = {0.98f, 0.82f, 0.35f, 1};
const sColour wood = {0.55f, 0.35f, 0.18f, 1};
const sColour parchment = {0.93f, 0.85f, 0.66f, 1};
const sColour cloud = {0.42f, 0.44f, 0.55f, 1};
const sColour dark = {0.10f, 0.08f, 0.14f, 1};
const sColour white = {1, 1, 1, 1};

// Signed distance to a disc: negative inside, zero on its edge. For example, a point 3 units from
// the centre with r 8 gives -5.
float circle(sPoint p, sPoint c, float r)
{
    return std::hypot(p.x - c.x, p.y - c.y) - r;
}

// Returns the colour unchanged, so that every flat fill reads the same way as the gradient fills.
sColour solid(const sColour& c)
{
    return c;
}

// Frames differ in only a few values. Frame 2 puffs the body, frames 1 and 2 add brows, and frame
// 3 widens the eyes and the mouth.
cCanvas drawEnemy()
{
    cCanvas canvas(512, 128);
    for (int frame = 0; frame < 4; ++frame)
    {
        const float x0 = 128.0f * static_cast<float>(frame);
        // Puffing grows the main circle by 8 and each side lobe by half of that (4), so the lobes
        // stay attached to the body.
        const float puff = frame == 2 ? 8.0f : 0.0f;
        const sPoint centre = {x0 + 64, 70};
        // The cloud is the union of four circles, because min of signed distances is negative
        // wherever any one of them is.
        const auto body = [&](sPoint p) {
            float d = circle(p, centre, 36 + puff);
            d = std::min(d, circle(p, {centre.x - 30, centre.y + 8}, 22 + puff / 2));
            d = std::min(d, circle(p, {centre.x + 30, centre.y + 8}, 22 + puff / 2));
            d = std::min(d, circle(p, {centre.x - 12, centre.y - 28}, 20 + puff / 2));
            return d;
        };
        // The shade runs from lighter at y 30 to the plain cloud colour at y 110. For example, y
        // 70 gives a mix of 0.5.
        canvas.paint(body, [&](sPoint p) { return mix(scaled(cloud, 1.25f), cloud, clamp01((p.y - 30) / 80)); });
        const float eyeY = centre.y - 4;
        const float eyeR = frame == 3 ? 9.0f : 7.0f;
        for (const float dx : {-14.0f, 14.0f})
        {
            canvas.paint(
                [&](sPoint p) {
                    return circle(p, {centre.x + dx, eyeY}, eyeR);
                },
                [](sPoint) { return solid(white); });
            canvas.paint(
                [&](sPoint p) {
                    // The pupil sits 1 pixel below the eye's centre.
                    return circle(p, {centre.x + dx, eyeY + 1}, 3.5f);
                },
                [](sPoint) { return solid(dark); });
        }
        if (frame == 1 || frame == 2)
            for (const float dx : {-14.0f, 14.0f})
                canvas.paint(
                    [&](sPoint p) {
                        // The left brow runs from (x-23, eyeY-15) to (x-5, eyeY-9) and the right
                        // brow mirrors it. Both inner ends lie lower, which gives the frown.
                        return segmentDistance(p, {centre.x + dx - 9, eyeY - 12 + (dx < 0 ? -3 : 3)},
                                               {centre.x + dx + 9, eyeY - 12 + (dx < 0 ? 3 : -3)}) -
                               1.8f;
                    },
                    [](sPoint) { return solid(dark); });
        // The mouth is a segment 20 pixels long. Its half-thickness of 2 makes a thin line; 6 in
        // frame 3 makes a rounded opening 12 pixels tall.
        const float mouth = frame == 3 ? 6.0f : 2.0f;
        canvas.paint(
            [&](sPoint p) {
                return segmentDistance(p, {centre.x - 10, centre.y + 16}, {centre.x + 10, centre.y + 16}) - mouth;
            },
            [](sPoint) { return solid(dark); });
    }
    return canvas;
}

cCanvas drawHouse(int type)
{
    cCanvas canvas(96, 96);
    // Type 0 is the cottage; any other value draws the tower.
    if (type == 0)
    {
        canvas.paint(
            [](sPoint p) {
                return roundedBoxDistance(p, {48, 64}, 30, 24, 3);
            },
            [](sPoint p) { return mix(parchment, scaled(wood, 1.4f), clamp01((p.y - 40) / 48)); });
        canvas.paint(
            [](sPoint p) {
                return polygonDistance({{12, 44}, {48, 14}, {84, 44}}, p);
            },
            [](sPoint) {
                return solid({0.70f, 0.25f, 0.20f, 1});
            });
        // The door is painted after the walls and roof so that it lies on top of the wall.
        canvas.paint(
            [](sPoint p) {
                return roundedBoxDistance(p, {48, 74}, 8, 14, 2);
            },
            [](sPoint) { return solid(wood); });
    }
    else
    {
        canvas.paint(
            [](sPoint p) {
                return roundedBoxDistance(p, {48, 58}, 20, 36, 3);
            },
            [](sPoint p) {
                return mix({0.75f, 0.72f, 0.80f, 1}, {0.45f, 0.42f, 0.55f, 1}, clamp01(p.y / 96));
            });
        canvas.paint(
            [](sPoint p) {
                return polygonDistance({{22, 24}, {48, 2}, {74, 24}}, p);
            },
            [](sPoint) {
                return solid({0.25f, 0.35f, 0.70f, 1});
            });
        // The tower's gold window is painted last, over the body.
        canvas.paint([](sPoint p) { return circle(p, {48, 44}, 6); }, [](sPoint) { return solid(gold); });
    }
    return canvas;
}

cCanvas drawParchment()
{
    cCanvas canvas(512, 320);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {256, 160}, 250, 154, 10);
        },
        [](sPoint p) {
            // The grain adds a ripple of at most ±0.04. The distance term darkens by up to 0.1
            // toward the top and bottom: at y 160 it adds nothing, and at y 0 or 320 it gives 0.9
            // minus the grain.
            const float grain = 0.04f * std::sin(p.x * 0.11f) * std::sin(p.y * 0.07f);
            return scaled(parchment, 1.0f - grain - 0.1f * clamp01(std::fabs(p.y - 160) / 160));
        });
    return canvas;
}

cCanvas drawRoller()
{
    cCanvas canvas(48, 360);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {24, 180}, 16, 170, 8);
        },
        [](sPoint p) { return scaled(wood, 1.4f - 0.6f * std::fabs(p.x - 24) / 24); });
    // The box spans y 10 to 350, so the gold caps at y 8 and 352, radius 8, round off both ends.
    for (const float y : {8.0f, 352.0f})
        canvas.paint([&](sPoint p) { return circle(p, {24, y}, 8); }, [](sPoint) { return solid(gold); });
    return canvas;
}

cCanvas drawMedal()
{
    cCanvas canvas(512, 128);
    for (int frame = 0; frame < 4; ++frame)
    {
        const sPoint c = {128.0f * static_cast<float>(frame) + 64, 64};
        // Frame 1 (hover) is 20% brighter, frame 2 (pressed) is 15% darker, and frames 0 and 3
        // keep the base colour.
        const float glow = frame == 1 ? 1.2f : (frame == 2 ? 0.85f : 1.0f);
        canvas.paint([&](sPoint p) { return circle(p, c, 58); }, [&](sPoint) { return scaled(gold, glow); });
        canvas.paint([&](sPoint p) { return circle(p, c, 48); },
                     [&](sPoint p) { return scaled(mix(gold, wood, clamp01((p.y - c.y + 48) / 96)), glow); });
        // The selected frame gets a white band 6 wide, from radius 57 to 63, lying across the gold
        // edge at 58. It still fits inside its 128-pixel frame, whose centre is at 64.
        if (frame == 3)
            canvas.paint([&](sPoint p) { return std::fabs(circle(p, c, 60)) - 3; },
                         [](sPoint) { return solid(white); });
    }
    return canvas;
}

cCanvas drawSocket()
{
    cCanvas canvas(32, 32);
    canvas.paint([](sPoint p) { return circle(p, {16, 16}, 14); }, [](sPoint) { return solid(dark); });
    canvas.paint(
        [](sPoint p) {
            // Taking abs of the distance makes a band 3 pixels wide around radius 13, which forms
            // a gold rim on the dark socket.
            return std::fabs(circle(p, {16, 16}, 13)) - 1.5f;
        },
        [](sPoint) { return solid(gold); });
    return canvas;
}

cCanvas drawGem(int colourNumber)
{
    const sColour colour = itemColour(colourNumber);
    const std::vector<sPoint> shape = itemShape(colourNumber, 28, {14, 14});
    cCanvas canvas(28, 28);
    canvas.paint([&](sPoint p) { return polygonDistance(shape, p); },
                 [&](sPoint p) { return mix(scaled(colour, 1.4f), colour, clamp01(p.y / 28)); });
    // The highlight stays on the gem, whatever its shape.
    canvas.paint(
        [&](sPoint p) {
            // Taking max of the two distances keeps only the area inside both the highlight circle
            // and the gem outline.
            return std::max(circle(p, {10, 9}, 3), polygonDistance(shape, p));
        },
        [](sPoint) {
            return sColour{1, 1, 1, 0.7f};
        });
    return canvas;
}

cCanvas drawLock()
{
    cCanvas canvas(24, 24);
    canvas.paint(
        [](sPoint p) {
            // The ring drawn here is the shackle. The body painted next covers y 10 to 22, which
            // hides the ring's lower half and leaves an arch.
            return std::fabs(circle(p, {12, 10}, 6)) - 1.8f;
        },
        [](sPoint) {
            return solid({0.80f, 0.80f, 0.85f, 1});
        });
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {12, 16}, 8, 6, 1.5f);
        },
        [](sPoint) {
            return solid({0.75f, 0.60f, 0.20f, 1});
        });
    return canvas;
}

cCanvas drawScheme(const sColour& colour)
{
    cCanvas canvas(160, 120);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {80, 60}, 76, 56, 6);
        },
        [](sPoint) {
            // The backdrop has alpha 0.25, so the panel behind it shows through.
            return sColour{0.25f, 0.20f, 0.15f, 0.25f};
        });
    for (int i = 0; i < 3; ++i)
        canvas.paint(
            [&](sPoint p) {
                // Three discs of the item colour, centred at x 40, 80 and 120.
                return circle(p, {40.0f + 40.0f * static_cast<float>(i), 60}, 14);
            },
            [&](sPoint) { return solid(colour); });
    canvas.paint(
        [](sPoint p) {
            return segmentDistance(p, {30, 90}, {130, 90}) - 2;
        },
        [](sPoint) { return solid(dark); });
    return canvas;
}

cCanvas drawMedalPicture(const sColour& colour)
{
    cCanvas canvas(128, 128);
    canvas.paint([](sPoint p) { return circle(p, {64, 64}, 60); }, [](sPoint) { return solid(gold); });
    canvas.paint(
        [](sPoint p) {
            return circle(p, {64, 64}, 48);
        },
        [&](sPoint p) { return mix(scaled(colour, 1.3f), colour, clamp01(p.y / 128)); });
    canvas.paint(
        [](sPoint p) {
            return polygonDistance(star(5, 26, 11, {64, 66}), p);
        },
        [](sPoint) { return solid(white); });
    return canvas;
}

cCanvas drawBackButton()
{
    cCanvas canvas = drawSecondaryButton();
    // The arrow: a head pointing left and its shaft.
    const std::vector<sPoint> head = {{62, 33}, {90, 15}, {90, 51}};
    canvas.paint(
        [&](sPoint p) {
            return std::min(polygonDistance(head, p), segmentDistance(p, {86, 33}, {128, 33}) - 6);
        },
        [](sPoint) { return solid(white); });
    return canvas;
}

bool makeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // On failure nothing is printed; the caller simply returns false.
    return !error;
}

bool drawShopTextures(const std::filesystem::path& data)
{
    const std::filesystem::path shop = data / "textures" / "shop";
    if (!makeFolder(shop))
        return false;
    // Each write sits before && ok, so every write still runs after an earlier one fails, and ok
    // stays false from then on.
    bool ok = drawEnemy().writePng(shop / "enemy.png");
    ok = drawHouse(0).writePng(shop / "house0.png") && ok;
    ok = drawHouse(1).writePng(shop / "house1.png") && ok;
    ok = drawParchment().writePng(shop / "parchment.png") && ok;
    ok = drawRoller().writePng(shop / "roller.png") && ok;
    ok = drawMedal().writePng(shop / "medal.png") && ok;
    ok = drawSocket().writePng(shop / "socket.png") && ok;
    ok = drawLock().writePng(shop / "lock.png") && ok;
    ok = drawBackButton().writePng(shop / "back.png") && ok;
    // The per-colour pictures are numbered by colour index, for example gem0.png, scheme0.png and
    // medal0.png.
    for (int c = 0; c < itemColourCount; ++c)
    {
        const std::string n = std::to_string(c);
        ok = drawGem(c).writePng(shop / ("gem" + n + ".png")) && ok;
        ok = drawScheme(itemColour(c)).writePng(shop / ("scheme" + n + ".png")) && ok;
        ok = drawMedalPicture(itemColour(c)).writePng(shop / ("medal" + n + ".png")) && ok;
    }
    // The 1 x 1 white picture goes at the data folder's root, not into the shop folder.
    cCanvas pixel(1, 1);
    pixel.at(0, 0) = white;
    ok = pixel.writePng(data / "pixel.png") && ok;
    return ok;
}

// This registers drawShopTextures as the texture set named "shop".
const cTextureSetRegistration registration("shop", drawShopTextures);

} // namespace
} // namespace texgen
