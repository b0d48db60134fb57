#pragma once
// Text over the UI fixture: a font of fixed metrics over a 100 x 100 image, a string table, and a root view that
// owns the lines under test. Every glyph of the font is 8 x 25 pixels with an advance of 10, except "." (10
// pixels high); its left texture edge is its record number / 1000, which tells the glyph of a sprite.
#include "engine/text/cFont.h"
#include "engine/text/cStringManager.h"
#include "engine/text/cTextLine.h"
#include "tests/engine/Ui/uiFixture.h"

#include <cmath>
#include <memory>

class cTextFixture : public cUiFixture
{
protected:
    // The font has the characters 0x21 to 0x7E and the Hebrew letters 0x5D0 to 0x5EA.
    static Fixtures::Bytes makeTestFont()
    {
        Fixtures::Bytes bytes;
        auto f32 = [&bytes](Float value) {
            UInt bits = 0;
            std::memcpy(&bits, &value, 4);
            Fixtures::putU32(bytes, bits);
        };
        Fixtures::putU32(bytes, 0x666F6E74);
        Fixtures::putU32(bytes, 2);
        for (UInt value : {0x21u, 0x7Eu, 0u, 0x5D0u, 0x5EAu, 94u})
            Fixtures::putU16(bytes, value);
        const UInt records = 94 + 27;
        Fixtures::putU32(bytes, records);
        for (UInt i = 0; i < records; ++i)
        {
            const Float left = static_cast<Float>(i) / 1000;
            const Float top = i == u'.' - 0x21 ? 0.6f : 0.75f;
            for (Float value : {left, top, left + 0.08f, 0.5f, 0.1f})
                f32(value);
        }
        return bytes;
    }

    // The data files, the UI and the string table; extraGame adds attributes to the constants' "game" section.
    void startText(const String& extraGame = "", bool renderer = false)
    {
        writeFile("fonts/test.png",
                  Fixtures::makePng(Fixtures::Bytes(100 * 100 * 4, 0xFF), 100, 100, ePngPixels::rgba));
        writeFile("fonts/test.fnt", makeTestFont());
        world.writeData("sys/strings.xml", R"(<Strings>
            <s><text>HELLO</text><translation>Hello</translation></s>
            <s><text>TWO_LINES</text><translation>One/nTwo</translation></s>
            <s><text>LONG</text><translation>AAA BBB CCC</translation></s>
        </Strings>)");
        if (!extraGame.empty())
            world.writeData("sys/text.xml", "<constants><game app_directory=\"Test\" " + extraGame + "/></constants>");
        start(renderer);
        if (!extraGame.empty())
        {
            constants.reset();
            constants = std::make_unique<cConstants>("sys/text.xml");
        }
        strings = std::make_unique<cStringManager>();
        root = std::make_unique<cView>(nullptr);
        root->show();
        root->enable();
    }

    void TearDown() override
    {
        root.reset();
        cScavenger::freeAll();
        if (strings)
            strings->setDumpStrings(false);
        strings.reset();
        cUiFixture::TearDown();
    }

    // A shown, enabled line under the root, loaded with the test font and the given attributes.
    cTextLine* line(const String& attributes)
    {
        auto* made = new cTextLine(root.get());
        made->loadXML(node("<Line Visible=\"1\" Enable=\"1\" Font=\"fonts/test.fnt\" Texture=\"fonts/test.png\" " +
                           attributes + "/>"));
        return made;
    }

    static Vector2 centre(const iGraphics::sSprite& sprite)
    {
        return Vector2((sprite.corner[0].x + sprite.corner[3].x) / 2, (sprite.corner[0].y + sprite.corner[3].y) / 2);
    }

    // The character a sprite or a texture rectangle shows, from its left texture edge.
    static char16_t glyphOf(Float left)
    {
        const Int record = static_cast<Int>(std::lround(left * 1000));
        return static_cast<char16_t>(record < 94 ? 0x21 + record : 0x5D0 + record - 94);
    }

    // The glyph centres' x relative to the line's position.
    static std::vector<Float> centres(cTextLine& line)
    {
        std::vector<Float> xs;
        for (const auto& sprite : line.getSprites())
            xs.push_back(centre(sprite).x - line.getPosition().x);
        return xs;
    }

    // The characters of the line's sprites, left to right as drawn.
    static WString shown(cTextLine& line)
    {
        WString text;
        for (const auto& sprite : line.getSprites())
            text += glyphOf(sprite.uv.left);
        return text;
    }

    std::unique_ptr<cStringManager> strings;
    std::unique_ptr<cView> root;
};
