// The shipped comics file loads with the fonts and textures the build bakes: both comics are there, every scene has
// its picture, caption panel, title and caption (their texts in the string table), a camera that moves and a time
// long enough for a slow reader.
#include "engine/core/cEngine.h"
#include "engine/core/cLogManager.h"
#include "engine/text/conversions.h"
#include "src/Comics/cComics.h"
#include "tests/support/TestWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

UInt countWords(const WString& text)
{
    UInt words = 0;
    Bool inWord = false;
    for (char16_t c : text)
    {
        const Bool space = c == u' ' || c == u'\n';
        words += !space && !inWord ? 1 : 0;
        inWord = !space;
    }
    return words;
}

// The seconds a PCM WAVE file plays: its data chunk's bytes over its bytes a second; 0 when it has no format or no
// data chunk.
Float wavSeconds(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    std::uint32_t bytesPerSecond = 0, data = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size(); at += 8 + word(at + 4) + (word(at + 4) & 1))
    {
        if (bytes.compare(at, 4, "fmt ") == 0 && at + 16 <= bytes.size())
            bytesPerSecond = word(at + 16);
        if (bytes.compare(at, 4, "data") == 0)
            data = word(at + 4);
    }
    return bytesPerSecond > 0 ? Float(data) / Float(bytesPerSecond) : 0.0f;
}

} // namespace

TEST(ShippedComics, BothComicsLoadWithTheirPicturesAndTexts)
{
    namespace fs = std::filesystem;
    cTestWorld world;
    for (const char* folder : {"fonts", "textures", "Effects"})
        fs::copy(fs::path(BuildPaths::bakedData()) / folder, world.install / "Data" / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    sContext context;
    context.noSound = true;
    {
        cEngine engine(context);
        for (Int number : {0, 1})
        {
            SCOPED_TRACE("comics " + std::to_string(number));
            auto* comics = new cComics(number);
            ASSERT_TRUE(comics->isFound());
            comics->loadScenes();
            ASSERT_EQ(comics->getScenes().size(), 2u);
            Float shown = 0.0f;
            for (const cComics::sScene& scene : comics->getScenes())
            {
                shown += scene.timeShowing;
                EXPECT_GT(scene.timeShowing, 0);
                ASSERT_EQ(scene.pictures.size(), 1u);
                ASSERT_EQ(scene.staticPictures.size(), 1u);
                ASSERT_EQ(scene.texts.size(), 1u);
                ASSERT_EQ(scene.multilineTexts.size(), 1u);
                EXPECT_EQ(scene.cueTimes.size(), 1u);
                EXPECT_FALSE(scene.pictures[0]->getPictures().empty());
                EXPECT_FALSE(scene.staticPictures[0]->getPictures().empty());
                // Shown texts come from the string table, not the keys the layout names.
                EXPECT_EQ(toString(scene.texts[0]->getText()).rfind("COMICS", 0), String::npos);
                ASSERT_FALSE(scene.multilineTexts[0]->getLines().empty());
                EXPECT_EQ(toString(scene.multilineTexts[0]->getLines().front()->getText()).rfind("COMICS", 0),
                          String::npos);
                ASSERT_EQ(scene.cameras.size(), 3u);
                EXPECT_NE(scene.cameras[0].pos, scene.cameras[1].pos);
                // Everything has happened before the scene ends.
                EXPECT_LE(scene.cameras.back().time, scene.timeShowing);
                // A scene turns by itself only after a slow reader has read it: from the moment its caption stands
                // at full strength, half a second per word of its title and caption, and two seconds for the
                // picture.
                const cComicsItem<cMultilineText>* caption = scene.multilineTexts[0];
                const Float readable =
                    caption->timeShow + (caption->speedShowing > 0 ? 1.0f / caption->speedShowing : 0.0f);
                WString words = scene.texts[0]->getText();
                for (const cTextLine* line : caption->getLines())
                    words += u" " + line->getText();
                const Float reading = 2.0f + 0.5f * Float(countWords(words));
                EXPECT_GE(scene.timeShowing, readable + reading)
                    << countWords(words) << " words readable from " << readable << " s";
            }
            // The comics' tune plays while its scenes are shown, not only through the first of them.
            EXPECT_GE(wavSeconds(fs::path(BuildPaths::bakedData()) / "Sounds" /
                                 ("Comics" + std::to_string(number + 1) + ".wav")),
                      shown);
            delete comics;
        }
    }
    EXPECT_TRUE(world.windows().messageBoxes.empty());
    const String log = cTestWorld::readFile(toString(cLogManager::get().getLog(u"syslog", false)->getPath()));
    EXPECT_EQ(log.find("not found"), String::npos) << log;
    EXPECT_EQ(log.find("nknown"), String::npos) << log;
    EXPECT_EQ(log.find("[cComics]"), String::npos) << log;
}
