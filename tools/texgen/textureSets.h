#pragma once
// The texture sets texgen draws. Each area of the game keeps its drawings in a file of its own here and registers
// its set with a static cTextureSetRegistration; main runs every registered set in name order, each into the
// folder it belongs to.
#include <filesystem>
#include <vector>

namespace texgen
{

class cCanvas;
struct sColour;
struct sPoint;

// The plain green button (192 x 64) the dialogs and the shop share; the shop draws its Back arrow over it.
cCanvas drawPlainButton();
// The plain button in the grey-blue of a screen's secondary actions, one look.
cCanvas drawSecondaryButton();

// A board piece as the board shows it at rest (64 x 64, eyes open): colour 0-5 (red, orange, yellow, green, blue,
// purple), level 0-2.
cCanvas drawItemFace(int colour, int level);

// The number of item colours, and the body colour of a piece of colour 0-5: every picture that stands for an item
// colour (the shop's idols, gems, medals and schemes) takes it, so the shop shows the colours the board plays.
constexpr int itemColourCount = 6;
sColour itemColour(int colour);
// The silhouette of a piece of colour 0-5 as the board draws it, scaled from the piece's square to one of the given
// side around the centre: a gem that stands for a colour keeps its shape, so no one needs the colour to tell it.
std::vector<sPoint> itemShape(int colour, float square, sPoint centre);

// Draws a set's pictures into the output folder (its "textures" folder and any other it needs); false when a
// file could not be written.
using fDrawSet = bool (*)(const std::filesystem::path& dataFolder);

// Where a set's pictures go: the game's data folder, or the test data folder for pictures only tests draw.
enum class eSetFolder
{
    game,
    tests
};

struct sTextureSet
{
    const char* name;
    fDrawSet draw;
    eSetFolder folder;
};

std::vector<sTextureSet>& textureSets();

struct cTextureSetRegistration
{
    cTextureSetRegistration(const char* name, fDrawSet draw, eSetFolder folder = eSetFolder::game)
    {
        textureSets().push_back({name, draw, folder});
    }
};

} // namespace texgen
