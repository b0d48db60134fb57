#pragma once
// Text over the UI fixture: the world's text part (the string table and the test font of fixed metrics, see
// tests/support/TestWorld.h), a few strings, and a root view that owns the lines under test. A glyph's left
// texture edge is its record number / 1000, which tells the glyph of a sprite.
#include "engine/text/cFont.h"
#include "engine/text/cStringManager.h"
#include "engine/text/cTextLine.h"
#include "tests/engine/Ui/uiFixture.h"

#include <cmath>
#include <memory>

class cTextFixture : public cUiFixture
{
protected:
    // The data files, the UI and the string table; extraGame adds attributes to the constants' "game" section.
    void startText(const String& extraGame = "", bool renderer = false)
    {
        world.writeData("sys/strings.xml", R"(<Strings>
            <s><text>HELLO</text><translation>Hello</translation></s>
            <s><text>TWO_LINES</text><translation>One/nTwo</translation></s>
            <s><text>LONG</text><translation>AAA BBB CCC</translation></s>
        </Strings>)");
        world.withText();
        gameAttributes = extraGame;
        start(renderer);
        strings = &world.strings();
        root = std::make_unique<cView>(nullptr);
        root->show();
        root->enable();
    }

    void TearDown() override
    {
        root.reset();
        cScavenger::freeAll();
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

    cStringManager* strings = nullptr;
    std::unique_ptr<cView> root;
};
