#pragma once
// A view that is drawn: its depth, its place in the draw list and the draw record the frame driver hands to
// the renderer.
#include "engine/Ui/cView.h"
#include "engine/graphics/iGraphics.h"

#include <vector>

class cTexture;
struct sNovaData;

class cControl : public cView
{
public:
    explicit cControl(cView* parent);
    ~cControl() noexcept(false) override;

    Int getViewType() const override { return 1; }
    void showed() override;
    void hid() override;

    Float getDepth() const { return m_depth; }
    void setDepth(Float depth) { m_depth = depth; }
    Bool isInDrawList() const { return m_inDrawList; }
    void setInDrawList(Bool inList) { m_inDrawList = inList; }
    // Orders equal-depth controls by texture so the renderer can batch them; 0 without a texture.
    virtual std::uint64_t getTextureOrder() const { return 0; }

    // What cLogic::draw reads.
    virtual sNovaData* getNovaData() { return nullptr; }
    virtual Bool hasMesh() const { return false; }
    virtual const iGraphics::sUnit& getUnit() { return m_unit; }
    virtual Bool isElement() const { return false; }
    virtual const iGraphics::sElement& getElement() { return m_element; }
    virtual UInt getDrawType() const { return 0; }
    virtual const iGraphics::sSprite& getSprite() { return m_sprite; }
    virtual const std::vector<iGraphics::sSprite>& getSprites() { return m_sprites; }
    virtual const iGraphics::sSprite& getSecondSprite() { return m_sprite; }
    virtual cTexture* getTexture() { return nullptr; }

    Bool MultiSprites = false;
    Bool DoubleAnimRender = false;
    UInt RenderType = 0;
    UInt AlphaRef = 0;

protected:
    Float m_depth = 0;
    Bool m_inDrawList = false;
    iGraphics::sUnit m_unit;
    iGraphics::sElement m_element;
    iGraphics::sSprite m_sprite;
    std::vector<iGraphics::sSprite> m_sprites;
};
