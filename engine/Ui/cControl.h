#pragma once
// The drawable view: a place on the logical screen (centre, size, angle, depth), a colour, a visual state and
// the draw records it hands to the renderer, rebuilt only when something they show has changed. Moving a
// control or changing its depth carries its subtree along; children of a control are expected to be controls.
#include "engine/Ui/cState.h"
#include "engine/Ui/cView.h"
#include "engine/graphics/iGraphics.h"

#include <cstdint>
#include <list>
#include <vector>

class cAnimation;
class cTexture;
class cControl;
class iMesh;
struct sNovaData;

// A per-frame callback of a control; true when it is finished and leaves the list.
using fProcessCallback = Bool (*)(cControl* control);

class cControl : public cView, public cState
{
public:
    explicit cControl(cView* parent);
    cControl(const cControl& source);
    ~cControl() noexcept(false) override;

    Int getViewType() const override { return 1; }
    void process() override;
    // The view keys, the control keys, then the visual state's keys.
    void loadXML(iXML* xml) override;
    void showed() override;
    void hid() override;
    void parentTransparenty() override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // Setters mark the draw records for rebuilding only when the value really changes.
    virtual const Bool& getDrawElement() const { return m_drawElement; }
    virtual void setDrawElement(const Bool& value) { assign(m_drawElement, value); }
    virtual const UInt& getElementDrawType() const { return m_elementDrawType; }
    virtual void setElementDrawType(const UInt& value) { assign(m_elementDrawType, value); }
    // Degrees.
    virtual const Float& getAngle() const { return m_angle; }
    virtual void setAngle(const Float& value) { assign(m_angle, value); }
    virtual const Float& getAlpha() const { return *m_alpha; }
    virtual void setAlpha(const Float& value) { assign(*m_alpha, value); }
    virtual const Byte& getAlphaRef() const { return m_alphaRef; }
    virtual void setAlphaRef(const Byte& value) { assign(m_alphaRef, value); }
    virtual const Vector2& getSize() const { return m_size; }
    virtual void setSize(const Vector2& value) { assign(m_size, value); }
    virtual const Float& getAnimPos() const { return m_animPosition; }
    virtual void setAnimPos(const Float& value) { assign(m_animPosition, value); }
    virtual const Vector2& getTile() const { return m_tile; }
    virtual void setTile(const Vector2& value) { assign(m_tile, value); }
    virtual const Bool& getInverceX() const { return m_inverceX; }
    virtual void setInverceX(const Bool& value) { assign(m_inverceX, value); }
    virtual const Bool& getInverceY() const { return m_inverceY; }
    virtual void setInverceY(const Bool& value) { assign(m_inverceY, value); }
    virtual const Bool& getDoubleAnimRender() const { return m_doubleAnimRender; }
    virtual void setDoubleAnimRender(const Bool& value) { assign(m_doubleAnimRender, value); }
    virtual const Bool& getMultiSprites() const { return m_multiSprites; }
    virtual void setMultiSprites(const Bool& value) { assign(m_multiSprites, value); }
    virtual const DXColor& getColor() const { return m_color; }
    virtual void setColor(const DXColor& value) { assign(m_color, value); }
    virtual const Vector3& getScale() const { return m_scale; }
    virtual void setScale(const Vector3& value) { assign(m_scale, value); }
    // Radians.
    virtual const Float& getYaw() const { return m_yaw; }
    virtual void setYaw(const Float& value) { assign(m_yaw, value); }
    virtual const Float& getPitch() const { return m_pitch; }
    virtual void setPitch(const Float& value) { assign(m_pitch, value); }
    virtual const Bool& getLightingEnable() const { return m_lightingEnable; }
    virtual void setLightingEnable(const Bool& value) { assign(m_lightingEnable, value); }
    virtual const UInt& getLightTable() const { return m_lightTable; }
    virtual void setLightTable(const UInt& value) { assign(m_lightTable, value); }
    virtual const DXColor& getAmbientColor() const { return m_ambientColor; }
    virtual void setAmbientColor(const DXColor& value) { assign(m_ambientColor, value); }
    virtual const DXColor& getSpecularColor() const { return m_specularColor; }
    virtual void setSpecularColor(const DXColor& value) { assign(m_specularColor, value); }
    virtual const DXColor& getEmissiveColor() const { return m_emissiveColor; }
    virtual void setEmissiveColor(const DXColor& value) { assign(m_emissiveColor, value); }
    virtual const Float& getPower() const { return m_power; }
    virtual void setPower(const Float& value) { assign(m_power, value); }
    // Kept by the draw list only.
    virtual const Bool& isInDrawList() const { return m_inDrawList; }
    virtual void setInDrawList(const Bool& value) { m_inDrawList = value; }
    // The mesh-animation cross-fade: these setters store always and leave the draw records alone.
    virtual const Bool& getIsAniblend() const { return m_isAniblend; }
    virtual void setIsAniblend(const Bool& value) { m_isAniblend = value; }
    virtual const Float& getBlendCountdown() const { return m_blendCountdown; }
    virtual void setBlendCountdown(const Float& value) { m_blendCountdown = value; }
    virtual const Float& getAnimBlendTime() const { return m_animBlendTime; }
    virtual void setAnimBlendTime(const Float& value) { m_animBlendTime = value; }

    // Moves the control's centre and its subtree by the same amount.
    virtual void setPosition(const Vector2& position);
    const Vector2& getPosition() const { return m_position; }
    virtual const UInt& getRenderType() const { return m_renderType; }
    virtual void setRenderType(const UInt& value) { m_renderType = value; }
    // On the control, then on its subtree.
    virtual void addRenderFlags(const UInt& flags);
    virtual void removeRenderFlags(const UInt& flags);
    virtual UInt getAnimFrame() const;
    virtual void setAnimFrame(UInt frame);
    virtual void addAnimPosition(Float delta);
    // Sets the depth and moves the subtree's depths by the same amount; larger depths draw on top.
    virtual void setDeep(const Float& deep);
    const Float& getDeep() const { return m_deep; }
    // Whether the point lies in the turned rectangle of the control, edges included.
    virtual Bool pointInRect(const Vector2& point);
    // Called by process on every frame a non-looping frame animation has run past its end.
    virtual void onAnimationEnd() {}

    // The mesh, animation and picture of the visual state, the world matrix from the centre, depth, scale, yaw
    // and pitch, the lighting and light table, the material from the colours and the animation time. The
    // cross-fade's weight and old pose are kept by process and setAnimation, not here.
    virtual void makeUnit(iGraphics::sUnit& unit);
    // Rebuilds the draw records when something they show has changed.
    virtual void makeTransform();
    virtual void makeSprite(iGraphics::sSprite& sprite, UInt frame, Float alpha);
    virtual void makeSprites(std::vector<iGraphics::sSprite>& sprites, UInt frame, Float alpha);
    virtual void makeElement(iGraphics::sElement& element, UInt frame, Float alpha);

    // The draw records, rebuilt first when needed.
    const iGraphics::sSprite& getSprite();
    const std::vector<iGraphics::sSprite>& getSprites();
    const iGraphics::sUnit& getUnit();
    const iGraphics::sElement& getElement();
    // The next frame's record, drawn cross-faded over the sprite when DoubleAnimRender is on.
    const iGraphics::sSprite& getSecondSprite();
    // The particle record of an effect control; null for every other control.
    virtual sNovaData* getNovaData() { return nullptr; }

    // A new mesh ends a cross-fade.
    void setMesh(iResource* mesh) override;
    // With IsAniblend, a control shown as a unit fades for AnimBlendTime seconds from the old animation's last
    // pose into the new animation.
    void setAnimation(iResource* animation) override;

    // The alpha of the whole subtree, children first.
    void setAlphaTree(Float alpha);
    void copyProperties(const cControl& source);
    // A position of the frame animation brought into its length: wrapped when it loops, else held at the ends.
    Float wrapAnimTime(Float time) const;
    // Runs the per-frame callbacks, dropping those that are finished.
    void processCallbacks();
    void addProcessCallback(fProcessCallback callback);
    Bool hasProcessCallback(fProcessCallback callback) const;

    // Free for the owner; the engine never reads it.
    Int getTag() const { return m_tag; }
    void setTag(Int tag) { m_tag = tag; }
    Bool isTransformDirty() const { return m_transformDirty; }

    // The frame count and grid as the drawing uses them: never below 1.
    UInt framesCount() const { return frames_count > 0 ? frames_count : 1; }

    // Whether a length is a whole number of pixels, up to the rounding of texture coordinates.
    static Bool isWholePixels(Float length);
    // The start, on a whole pixel (halves go right and down), of a span of a whole number of pixels around a middle.
    static Float onWholePixel(Float middle, Float length);

protected:
    // Stores the value and marks the records for rebuilding when it differs (a value that is not a number
    // always differs).
    template <class T> void assign(T& member, const T& value)
    {
        if (differs(member, value))
        {
            member = value;
            m_transformDirty = true;
        }
    }
    static Bool differs(Float a, Float b) { return !(a == b); }
    static Bool differs(const Vector2& a, const Vector2& b) { return differs(a.x, b.x) || differs(a.y, b.y); }
    static Bool differs(const Vector3& a, const Vector3& b)
    {
        return differs(a.x, b.x) || differs(a.y, b.y) || differs(a.z, b.z);
    }
    static Bool differs(const DXColor& a, const DXColor& b)
    {
        return differs(a.r, b.r) || differs(a.g, b.g) || differs(a.b, b.b) || differs(a.a, b.a);
    }
    template <class T> static Bool differs(const T& a, const T& b) { return a != b; }

    // Runs the step on every child that is a control (a plain view and its subtree are passed over).
    template <class F> void forEachControlChild(F&& step)
    {
        forEachChild([&step](cView* child) {
            if (auto* control = dynamic_cast<cControl*>(child))
                step(control);
        });
    }
    void markDirty() { m_transformDirty = true; }
    // Starts the cross-fade: the old animation's pose into the unit's blend_from, the weight at 1.
    void captureBlendPose(cAnimation& old, iMesh& mesh);

    // The shared pieces of every sprite a control builds.
    // The colour of the control's sprites: its red, green and blue, and its alpha times the fade times the factor.
    UInt spriteColor(Float alpha) const;
    // A colour packed with every channel that is not a number (from a layout or a caller) taken as 0.
    static UInt packColorSafe(const DXColor& color);
    // The corners of a rectangle given around the control's position (local coordinates), turned by the control's
    // angle about that position, all of one colour: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    void placeCorners(iGraphics::sSprite& sprite, const Rect& local, UInt color) const;
    // One point given around the control's position, turned and placed as the corners are.
    Vector2 placePoint(Float x, Float y) const;
    // The corners of a rectangle in logical pixels, placed as it is (not turned), all of one colour.
    static void setCorners(iGraphics::sSprite& sprite, const Rect& placed, UInt color);
    // An upright sprite of whole pixels in size moved to the nearest whole pixel (halves go right and down); any
    // other sprite is left as it is. The device samples a texel's middle only where a quad's edges lie on pixel
    // edges: half a pixel off, every pixel's middle falls between two texels and quads side by side (the glyphs of
    // a line) each pick their own, stepping up and down.
    static void moveOntoWholePixels(iGraphics::sSprite& sprite);

    Float m_angle = 0;
    // Designates the float that holds the alpha: the alpha of the own colour.
    Float* m_alpha = nullptr;
    Byte m_alphaRef = 255;
    Vector2 m_position;
    Vector2 m_size{1, 1};
    Vector2 m_tile;
    Bool m_inDrawList = false;
    UInt m_renderType = 0;
    iGraphics::sSprite m_sprite;
    std::vector<iGraphics::sSprite> m_sprites;
    iGraphics::sSprite m_secondSprite;
    iGraphics::sUnit m_unit;
    Float m_animPosition = 0;
    Int m_tag = 0;
    std::list<fProcessCallback> m_callbacks;
    Bool m_inverceX = false;
    Bool m_inverceY = false;
    Bool m_doubleAnimRender = false;
    Bool m_multiSprites = false;
    Bool m_transformDirty = true;
    Bool m_lightingEnable = false;
    Vector3 m_scale{1, 1, 1};
    Float m_yaw = 0;
    Float m_pitch = 0;
    UInt m_lightTable = 0;
    DXColor m_ambientColor{1, 1, 1, 1};
    DXColor m_specularColor{1, 1, 1, 1};
    DXColor m_emissiveColor{1, 1, 1, 1};
    Float m_power = 0;
    DXColor m_color{1, 1, 1, 1};
    Float m_blendCountdown = 0;
    Float m_animBlendTime = 0.15f;
    Bool m_isAniblend = false;
    iGraphics::sElement m_element;
    Bool m_drawElement = false;
    UInt m_elementDrawType = 0;
    Float m_deep = 0;
};
