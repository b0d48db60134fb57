#pragma once
// A comics picture that carries particle effects: it keeps the position, scale and size its layout gave, so the
// comics camera can zoom it about a centre, and each effect's offset from the picture, so the effects follow it.
// The effects are its children, owned by the view tree; the picture keeps plain pointers to them.
#include "engine/Ui/cPicture.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"

#include <list>

class cComicsPicture : public cPicture
{
public:
    // One effect of the picture and its offset from the picture's position at the particle scale 1.
    struct sEffect
    {
        Engine::cNovaEffect* effect = nullptr;
        Vector2 offset;
    };
    using EFFECTS = std::list<sEffect>;

    explicit cComicsPicture(cView* parent);
    // Frees the list; the effects go with the children.
    ~cComicsPicture() noexcept(false) override;

    // The picture's keys, "Resize", then one effect per child of "Effects" (its "EffectOffset" the offset), placed
    // at the picture's position plus its offset; the base values are taken last.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // Whether the size follows the camera's zoom as well as the scale.
    virtual const Bool& getResize() const { return resize; }
    virtual void setResize(const Bool& value) { resize = value; }

    const Vector2& getBasePosition() const { return basePosition; }
    const Vector3& getBaseScale() const { return baseScale; }
    const Vector2& getBaseSize() const { return baseSize; }
    const EFFECTS& getEffects() const { return effects; }

protected:
    Vector2 basePosition;
    Vector3 baseScale{1, 1, 1};
    Vector2 baseSize{1, 1};
    Bool resize = false;
    EFFECTS effects;
};
