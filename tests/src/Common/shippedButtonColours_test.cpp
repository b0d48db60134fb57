// The shipped screens and questions show their main action on a green button and every other plain button in a
// calm grey-blue, read from the pictures the build drew for them, so that a player finds the way on at a glance.
#include "engine/graphics/decode/sDecodedImage.h"
#include "tests/support/TestWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

enum class eFace
{
    green,
    greyBlue,
    other
};

// The colour of a button picture's face: the mean of its opaque pixels along the middle row.
eFace faceOf(const String& picture)
{
    const std::optional<sDecodedImage> image = cTestWorld::readPicture(fs::path(BuildPaths::bakedData()) / picture);
    if (!image)
        return eFace::other;
    double r = 0, g = 0, b = 0;
    int count = 0;
    const Byte* row = image->row(image->height / 2); // B, G, R, A
    for (UInt column = 0; column < image->width; ++column)
    {
        const Byte* pixel = row + column * 4;
        if (pixel[3] < 200)
            continue;
        b += pixel[0];
        g += pixel[1];
        r += pixel[2];
        ++count;
    }
    if (count == 0)
        return eFace::other;
    if (g > 1.3 * r && g > 1.3 * b)
        return eFace::green;
    if (b > 1.15 * r && b > 1.1 * g)
        return eFace::greyBlue;
    return eFace::other;
}

// The plain buttons of a layout file (the plain picture in either colour, and the ones with a mark drawn over it),
// by element name, with their pictures.
std::vector<std::pair<String, String>> plainButtons(const String& layout)
{
    const String xml = cTestWorld::readFile(fs::path(BuildPaths::sourceDir()) / "data" / layout);
    std::vector<std::pair<String, String>> found;
    const std::regex button(R"(<(\w+Button)\s[^>]*Picture="(textures/(button[^"]*|shop/back)\.png)\")");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), button); it != std::sregex_iterator(); ++it)
        found.emplace_back((*it)[1].str(), (*it)[2].str());
    return found;
}

struct sScreen
{
    const char* layout;
    // The one green button, or empty where the screen's main action is not a plain button.
    const char* mainAction;
};

class ShippedButtonColoursTest : public ::testing::TestWithParam<sScreen>
{
};

TEST_P(ShippedButtonColoursTest, OnlyTheMainActionIsGreen)
{
    const sScreen& screen = GetParam();
    const auto buttons = plainButtons(screen.layout);
    ASSERT_FALSE(buttons.empty()) << screen.layout;
    for (const auto& [name, picture] : buttons)
    {
        const eFace expected = name == screen.mainAction ? eFace::green : eFace::greyBlue;
        EXPECT_EQ(faceOf(picture), expected) << screen.layout << ": " << name << " on " << picture;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ShippedButtonColoursTest,
    ::testing::Values(sScreen{"MainMenu/MainMenu.xml", "PlayButton"}, sScreen{"Game/GameMenu.xml", "ResumeButton"},
                      sScreen{"Comics/Comics.xml", "NextButton"}, sScreen{"MainMenu/MoreGames.xml", ""},
                      sScreen{"UI/YesNo.xml", "YesButton"}, sScreen{"UI/YesNoExit.xml", "YesButton"},
                      sScreen{"UI/YesNoReturn.xml", "YesButton"}, sScreen{"UI/YesNoDelete.xml", "YesButton"},
                      sScreen{"UI/YesNoContinue.xml", "YesButton"}, sScreen{"Shop/Shop.xml", "YesButton"},
                      sScreen{"Shop/Scroll.xml", "BuyButton"}));

} // namespace
