/*
 * Loads a comics picture and its particle effects: each child of "Effects" becomes an effect child
 * with its offset kept. The picture's layout values are recorded as the base that the camera
 * scales from.
 */
#include "src/Comics/cComicsPicture.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"

namespace
{

// A particle effect of a comics picture: its node also holds the offset the picture reads.
class cPictureEffect : public Engine::cNovaEffect
{
public:
    explicit cPictureEffect(cView* parent) : cNovaEffect(parent, String()) {}

    // Adds the offset key to the effect's own keys, since the picture reads it from the same node.
    void getXMLKeys(std::vector<const char16_t*>& keys) const override
    {
        cNovaEffect::getXMLKeys(keys);
        keys.push_back(u"EffectOffset");
    }
};

} // namespace

cComicsPicture::cComicsPicture(cView* parent) : cPicture(parent) {}

cComicsPicture::~cComicsPicture() noexcept(false)
{
    effects.clear();
}

void cComicsPicture::loadXML(iXML* xml)
{
    Engine::guard("void cComicsPicture::loadXML(iXML* xml_doc)", [&] {
        cPicture::loadXML(xml);
        if (xml == nullptr)
            return;
        fromWString((*xml)[u"Resize"], resize);
        iXML* list = nullptr;
        if (xml->get("Effects", list) && list != nullptr)
        {
            iXML* child = nullptr;
            // Walks the children by index until get reports none.
            for (UInt i = 0; list->get(i, child, nullptr); ++i)
            {
                auto* effect = new cPictureEffect(this);
                effect->loadXML(child);
                Vector2 offset;
                Animation::readKey(child, u"EffectOffset", offset);
                // Placed at the layout position with no zoom; the camera places it again once the
                // scene lays out.
                effect->setPosition(Vector2(getPosition().x + offset.x, getPosition().y + offset.y));
                effects.push_back({effect, offset});
            }
        }
        // Recorded last, from what cPicture::loadXML set; the camera zooms from these each frame
        // instead of compounding the current values.
        basePosition = getPosition();
        baseScale = getScale();
        baseSize = getSize();
    });
}

void cComicsPicture::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cPicture::getXMLKeys(keys);
    keys.push_back(u"Resize");
}
