// The shipped screen layouts keep their widgets apart: the level screen's left column stays off the board, the
// count-down stands on the board's centre, and a name the new-player dialog accepts fits the player list's rows
// and its name field, the comics art the camera zooms is drawn smoothly, and the menu screens draw no bare
// controls and keep their words inside their panels; every button there clicks. Panels over the level and the menu
// leave the left column and the title readable, and the shop's buildings, build buttons and speech box stand apart.
// The small rounded pictures the finish panel, the shop and the scroll enlarge are drawn smoothly, the enemy's
// shadow lies under the buildings it reaches, and titles and the numbers that count are set in the bold title font.
#include "engine/xml/cXML.h"
#include "engine/xml/fromWString.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace
{

struct sBox
{
    Float left, top, right, bottom;
};

class ScreenLayoutsTest : public ::testing::Test
{
protected:
    // The shipped layout file, parsed; its root element is the document.
    cXML* load(const String& relative)
    {
        std::ifstream file(std::filesystem::path(BuildPaths::sourceDir()) / "data" / relative, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        const String bytes = text.str();
        documents.push_back(std::make_unique<cXML>());
        String error;
        EXPECT_TRUE(cXML::readFromMemory(error, documents.back().get(), bytes.data(), static_cast<UInt>(bytes.size())))
            << relative << ": " << error;
        return documents.back().get();
    }

    // The node at a slash-separated path under the root, or null.
    static iXML* at(iXML* root, const String& path)
    {
        iXML* node = root;
        std::istringstream parts(path);
        for (String part; node != nullptr && std::getline(parts, part, '/');)
        {
            iXML* next = nullptr;
            node = node->get(part, next) ? next : nullptr;
        }
        return node;
    }

    static Vector2 pair(iXML* node, const char16_t* key)
    {
        Vector2 value;
        if (node != nullptr)
            fromWString((*node)[key], value);
        return value;
    }

    static Float number(iXML* node, const char16_t* key)
    {
        Float value = 0;
        if (node != nullptr)
            fromWString((*node)[key], value);
        return value;
    }

    static sBox box(iXML* node)
    {
        const Vector2 p = pair(node, u"position"), s = pair(node, u"size");
        return {p.x - s.x / 2, p.y - s.y / 2, p.x + s.x / 2, p.y + s.y / 2};
    }

    // Calls visit with every node of the tree under node, the node itself first, and its element name (the root's
    // is empty).
    static void forEachNode(iXML* node, const std::function<void(iXML*, const String&)>& visit, const String& name = "")
    {
        visit(node, name);
        for (UInt i = 0; i < node->getChildCount(); ++i)
        {
            iXML* child = nullptr;
            String childName;
            if (node->get(i, child, &childName) && child != nullptr)
                forEachNode(child, visit, childName);
        }
    }

    std::vector<std::unique_ptr<cXML>> documents;
};

} // namespace

TEST_F(ScreenLayoutsTest, LevelScreenLeftColumnStaysOffTheBoard)
{
    cXML* game = load("Game/Game.xml");
    cXML* board = load("Game/Board/Board.xml");
    const sBox frame = box(board);
    ASSERT_GT(frame.right - frame.left, 500.0f);
    // Each widget of the column, and the progress numbers' reach (a four-digit score is about 60 pixels wide).
    for (const char* path :
         {"TimeBar", "TimeBar/GoldBar", "MenuBtn", "BuyStepsButton", "ProgressBar/Progress", "ProgressBar/SocketProto"})
    {
        iXML* node = at(game, path);
        ASSERT_NE(node, nullptr) << path;
        const sBox b = box(node);
        EXPECT_LE(b.right, frame.left) << path;
        EXPECT_GE(b.left, 0.0f) << path;
    }
    // The column's numbers are centred on their x (alignment 0): a left-aligned number would run from the ring's
    // centre or the column's middle toward the board as it grows.
    for (const char* path : {"MovesText", "LevelText", "LevelScoreText", "GoalText", "ScoreText", "CrystalsText",
                             "ProgressBar/ProgressText", "ProgressBar/AimText", "ProgressBar/ProgressCaption",
                             "ProgressBar/AimCaption", "TimeBar/TimeText"})
    {
        iXML* node = at(game, path);
        ASSERT_NE(node, nullptr) << path;
        EXPECT_EQ(number(node, u"Align"), 0.0f) << path;
        EXPECT_LE(pair(node, u"position").x + 30, frame.left) << path;
    }
    EXPECT_EQ(pair(at(game, "TimeBar/TimeText"), u"position"), pair(at(game, "TimeBar"), u"position"));
    // The bar's transient numbers and their words stand on the bar's own line, so the aim gives way when the score
    // comes within a line of it, and a five-digit number (about 70 pixels) stays left of the ring and the column.
    const Float barX = pair(at(game, "ProgressBar/Progress"), u"position").x;
    for (const char* path :
         {"ProgressBar/ProgressText", "ProgressBar/AimText", "ProgressBar/ProgressCaption", "ProgressBar/AimCaption"})
        EXPECT_EQ(pair(at(game, path), u"position").x, barX) << path;
    const Float progressRight = barX + 36;
    for (const char* path : {"TimeBar", "MenuBtn", "BuyStepsButton"})
        EXPECT_LE(progressRight, box(at(game, path)).left) << path;
    EXPECT_LE(progressRight, pair(at(game, "ScoreText"), u"position").x - 50);
    // The aim and its word stand above the bar's run; the score's word rides a line above the score.
    EXPECT_LE(pair(at(game, "ProgressBar/AimText"), u"position").y + 14, box(at(game, "ProgressBar/Progress")).top);
    EXPECT_LT(pair(at(game, "ProgressBar/AimCaption"), u"position").y,
              pair(at(game, "ProgressBar/AimText"), u"position").y);
    EXPECT_LT(pair(at(game, "ProgressBar/ProgressCaption"), u"position").y,
              pair(at(game, "ProgressBar/ProgressText"), u"position").y);
    // The time bar sits above the bar's run, so the progress number never crosses it.
    EXPECT_LE(box(at(game, "TimeBar")).bottom - 20, box(at(game, "ProgressBar/Progress")).top);
    // The bar's slot holds the whole fill and stays off the board.
    const sBox track = box(at(game, "Background/ProgressTrack")), fill = box(at(game, "ProgressBar/Progress"));
    EXPECT_LE(track.left, fill.left);
    EXPECT_LE(track.top, fill.top);
    EXPECT_GE(track.right, fill.right);
    EXPECT_GE(track.bottom, fill.bottom);
    EXPECT_LE(track.right, frame.left);
    // Below the ring: the word naming the medal its number counts towards, the level's number, then each number
    // under its caption (the level's score over its goal, the game's total, the crystals), one line apart, above the
    // buy-steps button.
    Float above = box(at(game, "TimeBar")).bottom;
    for (const char* path : {"MovesText", "LevelText", "BackText/LevelScoreLabel", "LevelScoreText", "GoalText",
                             "BackText/TotalLabel", "ScoreText", "BackText/CrystalsLabel", "CrystalsText"})
    {
        iXML* node = at(game, path);
        ASSERT_NE(node, nullptr) << path;
        EXPECT_EQ(pair(node, u"position").x, pair(at(game, "ScoreText"), u"position").x) << path;
        EXPECT_GE(pair(node, u"position").y - above, 20.0f) << path;
        above = pair(node, u"position").y;
    }
    EXPECT_GE(box(at(game, "BuyStepsButton")).top - above, 20.0f);
    // The buy-steps button's word stands under it.
    EXPECT_EQ(pair(at(game, "BackText/BuyMovesLabel"), u"position").x, pair(at(game, "BuyStepsButton"), u"position").x);
    EXPECT_GE(pair(at(game, "BackText/BuyMovesLabel"), u"position").y - box(at(game, "BuyStepsButton")).bottom, 8.0f);

    const Vector2 counter = pair(at(game, "StartLevelCounter"), u"position");
    const Vector2 centre = pair(board, u"position");
    EXPECT_FLOAT_EQ(counter.x, centre.x);
    EXPECT_FLOAT_EQ(counter.y, centre.y);
}

TEST_F(ScreenLayoutsTest, AcceptedNamesFitThePlayerList)
{
    // The field's limit is a width in pixels: what the new-player dialog lets through must be what the selection
    // dialog's field takes too, and no wider than its rows and its name strip.
    const Float created = number(at(load("UI/NewUser.xml"), "NameEdit"), u"MaxLength");
    cXML* select = load("UI/SelectUser.xml");
    const Float edited = number(at(select, "NameEdit"), u"MaxLength");
    ASSERT_GT(created, 100.0f);
    EXPECT_LE(created, edited);
    const sBox row = box(at(select, "UserNamePattern"));
    const sBox strip = box(at(select, "NamePlate"));
    const sBox list = box(at(select, "List"));
    EXPECT_LE(edited + 12, row.right - row.left);
    EXPECT_LE(edited + 12, strip.right - strip.left);
    EXPECT_LE(row.right - row.left, list.right - list.left);
}

TEST_F(ScreenLayoutsTest, ComicsArtIsSmoothedUnderTheCamera)
{
    // The camera zooms each scene's art past its texture size: without linear filtering (render bit 0x20) the
    // moon, the roofs and the stars turn to steps.
    cXML* comics = load("Comics/Comics.xml");
    Int seen = 0;
    for (const char* number : {"Comics1", "Comics2"})
        for (Int scene = 1; iXML* node = at(comics, String(number) + "/Scene" + std::to_string(scene)); ++scene)
        {
            iXML* art = at(node, "Pictures/Art");
            ASSERT_NE(art, nullptr) << number << " scene " << scene;
            UInt type = 0;
            fromWString((*art)[u"RenderType"], type);
            EXPECT_NE(type & 0x20u, 0u) << number << " scene " << scene;
            ++seen;
        }
    EXPECT_GE(seen, 4);
}

TEST_F(ScreenLayoutsTest, MenuScreensShowOnlyTheirOwnPictures)
{
    // The more-games roll is a bare control the size of the page band: drawn, it is a white sheet across the
    // screen, so it takes the no-colour bit (0x2000) and only its pages show.
    UInt rollType = 0;
    fromWString((*at(load("MainMenu/MoreGames.xml"), "DragableRoll"))[u"RenderType"], rollType);
    EXPECT_NE(rollType & 0x2000u, 0u);
    // The credits' words are centred in their panel (vertical alignment 0) rather than hanging from its middle,
    // and their box stays inside it.
    cXML* credits = load("MainMenu/Credits.xml");
    iXML* words = at(credits, "BackMultitext/Words");
    ASSERT_NE(words, nullptr);
    EXPECT_EQ((*words)[u"VerticalAlign"], WString(u"0"));
    const sBox text = box(words), panel = box(at(credits, "Background/Panel"));
    EXPECT_GE(text.top, panel.top);
    EXPECT_LE(text.bottom, panel.bottom);
}

TEST_F(ScreenLayoutsTest, EveryButtonClicks)
{
    // Each picture button of the menus, dialogs, comics and level screen names its click, and the click is one the
    // sound tool makes.
    std::ifstream recipes(std::filesystem::path(BuildPaths::sourceDir()) / "data-src/sounds/recipes.txt");
    std::ostringstream recipeText;
    recipeText << recipes.rdbuf();
    const String made = recipeText.str();
    Int buttons = 0;
    const auto clicks = [&](iXML* node, const String& name, const String& file) {
        const bool button = name.size() > 3 && (name.ends_with("Button") || name.ends_with("Btn"));
        if (button && !(*node)[u"Picture"].empty())
        {
            ++buttons;
            iXML* sounds = at(node, "Sounds");
            ASSERT_NE(sounds, nullptr) << file << " " << name;
            const WString click = (*sounds)[u"Click"];
            const String path(click.begin(), click.end());
            ASSERT_TRUE(path.starts_with("Sounds/") && path.ends_with(".wav")) << file << " " << name << " " << path;
            const String cue = path.substr(7, path.size() - 11);
            EXPECT_NE(made.find("\nsound " + cue + " "), String::npos) << file << " " << name << " " << cue;
        }
    };
    for (const char* file :
         {"MainMenu/MainMenu.xml",    "MainMenu/MoreGames.xml", "MainMenu/Credits.xml",    "MainMenu/Achivements.xml",
          "MainMenu/Options.xml",     "Comics/Comics.xml",      "Game/Game.xml",           "Game/GameMenu.xml",
          "Game/Options.xml",         "Game/BuyStepsPanel.xml", "Game/BuyTimeDialog.xml",  "UI/NewUser.xml",
          "UI/SelectUser.xml",        "UI/YesNo.xml",           "UI/YesNoExit.xml",        "UI/YesNoReturn.xml",
          "UI/YesNoContinue.xml",     "UI/YesNoDelete.xml",     "UI/ProfileCorrupted.xml", "UI/WindowCorrupted.xml",
          "UI/LevelSaveCorrupted.xml"})
        forEachNode(load(file), [&](iXML* node, const String& name) { clicks(node, name, file); });
    EXPECT_GE(buttons, 40);
    // The shop's plain buttons click too; its idols, medals, place and buy buttons answer with their own cues.
    for (const auto& [file, node] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Shop/HeartsButton.xml", ""},
                                                                    {"Shop/Shop.xml", "MenuButton"},
                                                                    {"Shop/Shop.xml", "HousePanel/YesButton"},
                                                                    {"Shop/Shop.xml", "HousePanel/NoButton"},
                                                                    {"Shop/Scroll.xml", "BackButton"},
                                                                    {"Shop/UnlockElementPanel.xml", "YesButton"},
                                                                    {"Shop/UnlockElementPanel.xml", "NoButton"},
                                                                    {"Shop/UnlockUpgradePanel.xml", "YesButton"},
                                                                    {"Shop/UnlockUpgradePanel.xml", "NoButton"}})
    {
        cXML* document = load(file);
        iXML* button = *node == 0 ? document : at(document, node);
        ASSERT_NE(button, nullptr) << file << " " << node;
        iXML* sounds = at(button, "Sounds");
        ASSERT_NE(sounds, nullptr) << file << " " << node;
        EXPECT_EQ((*sounds)[u"Click"], WString(u"Sounds/ButtonClick.wav")) << file << " " << node;
    }
}

TEST_F(ScreenLayoutsTest, EnlargedRoundPicturesAreSmoothed)
{
    // Small rounded pictures drawn past their texture's size without linear filtering (render bit 0x20) turn their
    // round edges to steps: the score back (the finish panel's score, the shop's stars and score) and the socket
    // that frames the upgrade scroll's picture.
    struct sCase
    {
        const char* picture;
        std::vector<const char*> files;
        Int enlarged;
    };
    const sCase cases[] = {{"textures/level/score_back.png", {"Game/Game.xml", "Shop/Shop.xml"}, 3},
                           {"textures/shop/socket.png", {"Shop/Scroll.xml"}, 1}};
    for (const sCase& c : cases)
    {
        std::ifstream png(std::filesystem::path(BuildPaths::bakedData()) / c.picture, std::ios::binary);
        unsigned char header[24] = {};
        ASSERT_TRUE(png.read(reinterpret_cast<char*>(header), sizeof(header))) << c.picture;
        const auto bigEndian = [&](Int at) {
            return Float((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]);
        };
        const Vector2 texture{bigEndian(16), bigEndian(20)};
        const WString picture(c.picture, c.picture + std::strlen(c.picture));
        Int enlarged = 0;
        for (const char* file : c.files)
            forEachNode(load(file), [&](iXML* node, const String& name) {
                const Vector2 size = pair(node, u"size");
                if ((*node)[u"Picture"] == picture && (size.x > texture.x || size.y > texture.y))
                {
                    ++enlarged;
                    UInt type = 0;
                    fromWString((*node)[u"RenderType"], type);
                    EXPECT_NE(type & 0x20u, 0u) << file << " " << name;
                }
            });
        EXPECT_EQ(enlarged, c.enlarged) << c.picture;
    }
}

TEST_F(ScreenLayoutsTest, TitlesAndCountingNumbersUseTheTitleFont)
{
    // Every screen's and panel's title, and every number that counts (the level's score, the game's total, the
    // crystals and the moves, the finish panel's score and stars, the shop's stars and score), is set in the bold
    // title font.
    for (const auto& [file, node] :
         std::initializer_list<std::pair<const char*, const char*>>{{"MainMenu/Options.xml", "BackText/Title"},
                                                                    {"Game/Options.xml", "BackText/Title"},
                                                                    {"MainMenu/Credits.xml", "BackText/Title"},
                                                                    {"MainMenu/Achivements.xml", "BackText/Title"},
                                                                    {"Game/Game.xml", "FinishLevelPanel/Title"},
                                                                    {"Shop/UnlockElementPanel.xml", "Text"},
                                                                    {"Shop/UnlockUpgradePanel.xml", "Text"},
                                                                    {"Game/Game.xml", "LevelScoreText"},
                                                                    {"Game/Game.xml", "ScoreText"},
                                                                    {"Game/Game.xml", "CrystalsText"},
                                                                    {"Game/Game.xml", "TimeBar/TimeText"},
                                                                    {"Game/Game.xml", "FinishLevelPanel/ScoresText"},
                                                                    {"Game/Game.xml", "FinishLevelPanel/StarsText"},
                                                                    {"Shop/Shop.xml", "StarsText"},
                                                                    {"Shop/Shop.xml", "ScoresText"}})
    {
        iXML* text = at(load(file), node);
        ASSERT_NE(text, nullptr) << file << " " << node;
        EXPECT_EQ((*text)[u"Font"], WString(u"fonts/sansbold28.fnt")) << file << " " << node;
        EXPECT_EQ((*text)[u"Texture"], WString(u"fonts/fonts.atlas:sansbold28")) << file << " " << node;
    }
}

TEST_F(ScreenLayoutsTest, BuyStepsOfferStaysInItsPanel)
{
    // The offer's lines are centred on the panel (alignment 0): started at the panel's middle instead, the stars
    // line ran past its right rim.
    cXML* panel = load("Game/BuyStepsPanel.xml");
    const sBox frame = box(panel);
    for (const char* path : {"CaptionText", "CountText"})
    {
        iXML* text = at(panel, path);
        ASSERT_NE(text, nullptr) << path;
        EXPECT_EQ(number(text, u"Align"), 0.0f) << path;
        const sBox lines = box(text);
        EXPECT_GE(lines.left, frame.left) << path;
        EXPECT_LE(lines.right, frame.right) << path;
    }
}

TEST_F(ScreenLayoutsTest, MainMenuPictureStaysClearOfItsControls)
{
    // The picture on the menu's left half sits between the title and the player's name, left of the button
    // column, so no button, the title nor the name is drawn over it or hidden under it.
    cXML* menu = load("MainMenu/MainMenu.xml");
    iXML* picture = at(menu, "Background/Cascade");
    ASSERT_NE(picture, nullptr);
    const sBox art = box(picture);
    ASSERT_GT(art.right - art.left, 200.0f);
    ASSERT_GT(art.bottom - art.top, 200.0f);
    EXPECT_GE(art.left, 0.0f);
    EXPECT_LE(art.right, 400.0f);
    const auto apart = [](const sBox& a, const sBox& b) {
        return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
    };
    for (const char* path : {"Background/Title", "PlayButton", "OptionsButton", "AchivButton", "MoreGamesButton",
                             "InfoButton", "ProfilesButton", "ExitButton"})
    {
        iXML* node = at(menu, path);
        ASSERT_NE(node, nullptr) << path;
        EXPECT_TRUE(apart(art, box(node))) << path;
        EXPECT_LT(number(picture, u"deep"), number(node, u"deep")) << path;
    }
    // The name is one line of the 24-pixel font centred on its position, as wide as a long name runs: the whole
    // band of that line across the left half stays below the picture.
    iXML* name = at(menu, "ProfileText");
    ASSERT_NE(name, nullptr);
    const Vector2 line = pair(name, u"position");
    EXPECT_TRUE(apart(art, {0, line.y - 16, 400, line.y + 16}));
    EXPECT_LT(number(picture, u"deep"), number(name, u"deep"));
}

TEST_F(ScreenLayoutsTest, PanelsOverTheLevelLeaveTheLeftColumnReadable)
{
    // The column's captions and numbers are centred on their x; the widest (a caption of about 90 pixels) reaches
    // 45 pixels to each side. The finish panel and the exit question (moved by the board's offset) start right of
    // it, over the board.
    cXML* game = load("Game/Game.xml");
    Float column = 0;
    for (const char* path : {"MovesText", "LevelText", "BackText/LevelScoreLabel", "LevelScoreText", "GoalText",
                             "BackText/TotalLabel", "ScoreText", "BackText/CrystalsLabel", "CrystalsText"})
    {
        iXML* node = at(game, path);
        ASSERT_NE(node, nullptr) << path;
        column = std::max(column, pair(node, u"position").x + 45);
    }
    EXPECT_GE(box(at(game, "FinishLevelPanel")).left, column);
    const Vector2 offset = pair(load("Game/Board/Board.xml"), u"ExitPanelOffset");
    const sBox question = box(load("UI/YesNoExit.xml"));
    EXPECT_GE(question.left + offset.x, column);
    EXPECT_LE(question.right + offset.x, 800.0f);
}

TEST_F(ScreenLayoutsTest, DialogsOverTheMenuLeaveTheTitleEmblemUncovered)
{
    const sBox title = box(at(load("MainMenu/MainMenu.xml"), "Background/Title"));
    const sBox profiles = box(at(load("MainMenu/MainMenu.xml"), "ProfilesButton"));
    for (const char* file : {"MainMenu/Options.xml", "UI/YesNoExit.xml"})
    {
        const sBox dialog = box(load(file));
        EXPECT_GE(dialog.top, title.bottom) << file;
        EXPECT_LE(dialog.bottom, profiles.top) << file;
    }
}

TEST_F(ScreenLayoutsTest, ShopPiecesStandApart)
{
    cXML* shop = load("Shop/Shop.xml");
    const auto apart = [](const sBox& a, const sBox& b, Float gap) {
        return a.right + gap <= b.left || b.right + gap <= a.left || a.bottom + gap <= b.top || b.bottom + gap <= a.top;
    };
    // The pyramids' widest blocks, and the calendar's sheets, keep a strip of meadow between them.
    std::vector<sBox> bases;
    for (const char* name : {"Pyramid1", "Pyramid2", "Pyramid3"})
    {
        iXML* pyramid = at(shop, name);
        iXML* base = at(pyramid, "Stages/Stage00");
        ASSERT_NE(base, nullptr) << name;
        const Float x = pair(pyramid, u"position").x, half = pair(base, u"size").x / 2;
        bases.push_back({x - half, 0, x + half, 1});
    }
    Float sheetsLeft = 800;
    iXML* sheets = at(shop, "Pyramid4/Stages");
    ASSERT_NE(sheets, nullptr);
    for (UInt i = 0; i < sheets->getChildCount(); ++i)
    {
        iXML* sheet = nullptr;
        if (sheets->get(i, sheet, nullptr) && sheet != nullptr)
            sheetsLeft = std::min(sheetsLeft, box(sheet).left);
    }
    bases.push_back({sheetsLeft, 0, 800, 1});
    for (size_t i = 0; i + 1 < bases.size(); ++i)
        EXPECT_GE(bases[i + 1].left - bases[i].right, 10.0f) << "between building " << i + 1 << " and " << i + 2;

    // The houses' build buttons stand on their houses, clear of the idols, the level start button, its hearts and
    // each other.
    std::vector<std::pair<String, sBox>> others;
    for (Int n = 1; n <= 6; ++n)
    {
        const String name = "Element" + std::to_string(n) + "Button";
        others.push_back({name, box(at(shop, name))});
    }
    cXML* hearts = load("Shop/HeartsButton.xml");
    const sBox button = box(hearts);
    others.push_back({"HeartsButton", button});
    iXML* pictures = at(hearts, "Background");
    ASSERT_NE(pictures, nullptr);
    for (UInt i = 0; i < pictures->getChildCount(); ++i)
    {
        iXML* heart = nullptr;
        if (pictures->get(i, heart, nullptr) && heart != nullptr)
        {
            const sBox b = box(heart);
            const Vector2 place = pair(hearts, u"position");
            others.push_back({"heart " + std::to_string(i),
                              {b.left + place.x, b.top + place.y, b.right + place.x, b.bottom + place.y}});
        }
    }
    iXML* houses = at(shop, "Houses");
    ASSERT_NE(houses, nullptr);
    std::vector<sBox> buttons;
    for (UInt i = 0; i < houses->getChildCount(); ++i)
    {
        iXML* house = nullptr;
        if (!houses->get(i, house, nullptr) || house == nullptr)
            continue;
        UInt colour = 0;
        fromWString((*house)[u"HouseColor"], colour);
        const Vector2 place = pair(house, u"ButtonBuildPosition");
        const Vector2 size = pair(at(shop, "ButtonBuildProtoColor" + std::to_string(colour)), u"size");
        const sBox b{place.x - size.x / 2, place.y - size.y / 2, place.x + size.x / 2, place.y + size.y / 2};
        const sBox home = box(at(house, "Pictures/Picture"));
        EXPECT_TRUE(b.left >= home.left && b.right <= home.right && b.top >= home.top && b.bottom <= home.bottom)
            << "house " << i + 1;
        for (const auto& [name, other] : others)
            EXPECT_TRUE(apart(b, other, 2)) << "house " << i + 1 << " and " << name;
        for (const sBox& earlier : buttons)
            EXPECT_TRUE(apart(b, earlier, 2)) << "house " << i + 1;
        buttons.push_back(b);
    }

    // The enemy's speech box stands beside the cloud: clear of its face (the middle half of its picture), its tail
    // reaching the cloud's side.
    cXML* enemy = load("Shop/Enemy.xml");
    const Vector2 centre = pair(enemy, u"position"), size = pair(enemy, u"size");
    const sBox face{centre.x - size.x / 4, centre.y - size.y / 4, centre.x + size.x / 4, centre.y + size.y / 4};
    const sBox speech = box(at(shop, "EnemyTooltip"));
    const sBox tail = box(at(shop, "EnemyTooltip/Background/Tail"));
    EXPECT_TRUE(apart(speech, face, 0));
    EXPECT_TRUE(apart(tail, face, 0));
    EXPECT_GE(tail.right, centre.x - size.x / 2);
    EXPECT_LE(speech.right, tail.right);
}

TEST_F(ScreenLayoutsTest, TheEnemysShadowLiesUnderTheBuildings)
{
    // The shadow under the floating enemy reaches over the calendar's top right sheet; drawn above it, it greyed
    // the sheet's corner. Every building piece it meets covers it.
    cXML* shop = load("Shop/Shop.xml");
    iXML* shadow = at(shop, "EnemyShadow");
    ASSERT_NE(shadow, nullptr);
    const sBox under = box(shadow);
    Int met = 0;
    // The pyramids place their blocks from their own position; the calendar's sheets stand where they are given.
    for (const char* name : {"Pyramid1", "Pyramid2", "Pyramid3", "Pyramid4"})
    {
        iXML* stages = at(shop, String(name) + "/Stages");
        ASSERT_NE(stages, nullptr) << name;
        const Vector2 base = String(name) == "Pyramid4" ? Vector2{} : pair(at(shop, name), u"position");
        for (UInt i = 0; i < stages->getChildCount(); ++i)
        {
            iXML* piece = nullptr;
            String pieceName;
            if (!stages->get(i, piece, &pieceName) || piece == nullptr)
                continue;
            sBox b = box(piece);
            b = {b.left + base.x, b.top + base.y, b.right + base.x, b.bottom + base.y};
            if (b.right <= under.left || under.right <= b.left || b.bottom <= under.top || under.bottom <= b.top)
                continue;
            ++met;
            EXPECT_LT(number(shadow, u"deep"), number(piece, u"deep")) << name << " " << pieceName;
        }
    }
    EXPECT_GE(met, 1);
}

TEST_F(ScreenLayoutsTest, TheAchievementPopUpCoversNoCellOfTheBoardDuringALevel)
{
    cXML* board = load("Game/Board/Board.xml");
    cXML* popup = load("Achivments/AchievementsPopup.xml");
    // The cells lie half of delta apart, centred on the board.
    const Vector2 centre = pair(board, u"position"), delta = pair(board, u"delta");
    const Vector2 cell = pair(at(board, "CellProto"), u"size");
    const Float cols = number(board, u"cols"), rows = number(board, u"rows");
    ASSERT_GT(cols * rows, 0.0f);
    const sBox cells = {
        centre.x - (cols - 1) * delta.x / 4 - cell.x / 2, centre.y - (rows - 1) * delta.y / 4 - cell.y / 2,
        centre.x + (cols - 1) * delta.x / 4 + cell.x / 2, centre.y + (rows - 1) * delta.y / 4 + cell.y / 2};
    // At rest over the level: its own place moved by the game offset.
    const Vector2 offset = pair(popup, u"game_offset");
    sBox rest = box(popup);
    rest = {rest.left + offset.x, rest.top + offset.y, rest.right + offset.x, rest.bottom + offset.y};
    const Bool apart =
        rest.bottom <= cells.top || rest.top >= cells.bottom || rest.right <= cells.left || rest.left >= cells.right;
    EXPECT_TRUE(apart) << "pop-up " << rest.left << "," << rest.top << " - " << rest.right << "," << rest.bottom
                       << "; cells " << cells.left << "," << cells.top << " - " << cells.right << "," << cells.bottom;
    // Wholly on the 800 x 600 screen, with every field inside the ribbon.
    EXPECT_GE(rest.left, 0.0f);
    EXPECT_GE(rest.top, 0.0f);
    EXPECT_LE(rest.right, 800.0f);
    EXPECT_LE(rest.bottom, 600.0f);
    for (const char* field : {"FieldIcon", "FieldName", "FieldText1", "FieldText2"})
    {
        const sBox b = box(at(popup, field));
        EXPECT_GE(b.left, box(popup).left) << field;
        EXPECT_GE(b.top, box(popup).top) << field;
        EXPECT_LE(b.right, box(popup).right) << field;
        EXPECT_LE(b.bottom, box(popup).bottom) << field;
    }
}
