/*
 * Makes a comics picture's particle effects follow the camera: setEffectsScale sets their zoom,
 * setPosition places them, and show restarts them along with the picture.
 */
#include "src/Comics/cComics.h"

#include "engine/core/Guard.h"

void cComics::cComicsNovaItem::setPosition(const Vector2& position)
{
    Engine::guard("void cComics::cComicsNovaItem::setPosition(const Vector2& _pos)", [&] {
        cControl::setPosition(position);
        for (const sEffect& entry : effects)
        {
            // Uses the scale setEffectsScale gave, so that call has to come first; offset (10, 0)
            // at scale 2 lands 20 to the right.
            const Float scale = entry.effect->getNovaScale();
            entry.effect->setPosition(
                Vector2(position.x + entry.offset.x * scale, position.y + entry.offset.y * scale));
        }
    });
}

void cComics::cComicsNovaItem::setEffectsScale(const Float& scale)
{
    for (const sEffect& entry : effects)
        entry.effect->setNovaScale(scale);
}

void cComics::cComicsNovaItem::show()
{
    Engine::guard("void cComics::cComicsNovaItem::show()", [&] {
        // The picture's own timed showing starts before its effects.
        startShowing();
        // Every showing starts the effects as fresh clouds, without the particles of an earlier showing.
        for (const sEffect& entry : effects)
        {
            entry.effect->resetEmitter();
            entry.effect->play(false, 0, nullptr, nullptr);
            entry.effect->cView::show();
        }
    });
}
