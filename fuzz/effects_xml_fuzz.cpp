// Feeds arbitrary bytes to the named-effect cache as its "Effects/Effects.xml": every child's name is asked for as
// each effect class the cache serves (as the first class it was prepared with, and then as the others, which must
// answer null), each copy is placed, shown and started the way its users start it, an arc move carries a copy, and
// a few dozen frames run with short and long steps. Then the cache is emptied. Whatever the keys (0, negative,
// huge or unreadable values, a broken or missing document): nothing crashes or runs without end, a value that was
// finite never becomes not-a-number, at most one flare of an effect stands still, and once the cache is emptied
// and the frame has ended nothing is left under its root.
#include "engine/Ui/cPicture.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Effects/cAnimatedControl.h"
#include "src/Effects/cArcMoveEffect.h"
#include "src/Effects/cComboHighlightEffect.h"
#include "src/Effects/cDynamicControl.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Effects/cMaskedFlareEffect.h"
#include "src/Effects/cMoveZoomEffect.h"
#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Shop/cShop.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

// The frame clock, whose step this target sets.
cFixedTimer* g_clock = nullptr;

void trap(bool failed)
{
    if (failed)
        __builtin_trap();
}

Bool finite(const cControl& control)
{
    const Float values[] = {control.getPosition().x, control.getPosition().y, control.getSize().x,
                            control.getSize().y,     control.getAngle(),      control.getAlpha()};
    for (Float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

// A control made from the document, and whether its values were finite when it was made.
struct sMade
{
    cControl* control;
    std::uint64_t serial;
    Bool finiteAtStart;
};

void discardOnEnd(cDynamicControl<cPicture>* effect)
{
    discard(effect);
}

template <class T> void start(T& made)
{
    if constexpr (std::is_same_v<T, Engine::cNovaEffect> || std::is_same_v<T, cAnimatedControl<Engine::cNovaEffect>>)
        made.play(false, 0, nullptr, nullptr);
    else if constexpr (std::is_same_v<T, cDynamicControl<Engine::cNovaEffect>>)
    {
        made.play(false, 0, nullptr, nullptr);
        made.moveTo(Vector2(400, 300), 500, 0, nullptr);
    }
    else if constexpr (std::is_same_v<T, cComboHighlightEffect>)
    {
        made.show();
        made.hide();
        made.show();
    }
    else if constexpr (std::is_same_v<T, cMoveZoomEffect>)
        made.startEffect(Vector2(600, 40), &discardOnEnd);
    else if constexpr (std::is_same_v<T, cLightningItem::cLightningEffect>)
        made.start(true);
    else if constexpr (std::is_same_v<T, cMaskedFlareEffect>)
    {
        made.startEffect();
        made.playEffect();
        made.setPosition(Vector2(made.getPosition().x + 5, made.getPosition().y - 5));
    }
    else
        made.resize(Vector2(10, 10), 20, nullptr);
}

// Asks for every id as T; the copies go under the screen and start.
template <class T>
void request(cEffectsManager& effects, const std::vector<String>& ids, cView& screen, std::vector<sMade>& made)
{
    for (const String& id : ids)
    {
        try
        {
            T* copy = effects.createEffect<T>(id);
            if (copy == nullptr)
                continue;
            copy->setParent(&screen);
            copy->show();
            copy->enable();
            made.push_back({copy, copy->getSerial(), finite(*copy)});
            start(*copy);
        }
        catch (...)
        {
            // A broken effect (an unreadable picture or effect file) is a clear error to the caller.
        }
    }
}

// An id already built as one class answers null as any other.
template <class T> void refuse(cEffectsManager& effects, const std::vector<String>& ids)
{
    for (const String& id : ids)
        if (effects.isPrepared(id))
            trap(effects.createEffect<T>(id) != nullptr);
}

void frames(cLogic& logic, Int count)
{
    for (Int i = 0; i < count; ++i)
        logic.process();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The document is there before the file index is made; its bytes change for every input.
    fuzzWorld().writeData("Effects/Effects.xml", "<Effects/>");
    startFuzzFiles(0.05f);
    g_clock = &fuzzClock();
    fuzzFrames();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeFuzzData("Effects/Effects.xml", data, size);
    // The names of the children, when the bytes read as a document; a few fixed names otherwise.
    std::vector<String> ids = {"TouchItem0", "FlyCrystal", "MatchDust0"};
    {
        cXML document;
        if (readFuzzXml(document, data, size))
        {
            ids.clear();
            for (UInt index = 0; index < document.getNodeCount() && index < 16; ++index)
            {
                iXML* child = nullptr;
                String name;
                if (document.get(index, child, &name))
                    ids.push_back(name);
            }
        }
    }
    cLogic& logic = fuzzFrames();
    {
        cView screen(nullptr);
        screen.show();
        screen.enable();
        auto effects = std::make_unique<cEffectsManager>();
        std::vector<sMade> made;
        g_clock->step = 0.05f;

        // Each class in turn, the cache emptied between them as a change of screen empties it.
        auto round = [&](auto requestAs, auto refuseAs) {
            requestAs(*effects, ids, screen, made);
            refuseAs(*effects, ids);
            frames(logic, 10);
            effects->freeAll();
            frames(logic, 1);
        };
        using cNova = Engine::cNovaEffect;
        round(request<cComboHighlightEffect>, refuse<cMoveZoomEffect>);
        round(request<cMoveZoomEffect>, refuse<cMaskedFlareEffect>);
        round(request<cMaskedFlareEffect>, refuse<cNova>);
        round(request<cNova>, refuse<cAnimatedControl<cNova>>);
        round(request<cAnimatedControl<cNova>>, refuse<cDynamicControl<cNova>>);
        round(request<cDynamicControl<cNova>>, refuse<cDynamicControl<cShop::cMirrorAnimPicture>>);
        round(request<cDynamicControl<cShop::cMirrorAnimPicture>>, refuse<cLightningItem::cLightningEffect>);
        round(request<cLightningItem::cLightningEffect>, refuse<cComboHighlightEffect>);

        // An arc move carries a copy of each live control, with a particle copy riding on it.
        cNova particles(nullptr, String());
        for (const sMade& entry : made)
            if (cView::isAlive(entry.control, entry.serial))
            {
                cArcMoveEffect::sParams params;
                params.control = entry.control;
                params.nova = &particles;
                params.target = Vector2(700, 20);
                params.speed = 2 * std::fabs(700 - entry.control->getPosition().x);
                params.arcOffset = Vector2(0, 100);
                new cArcMoveEffect(params, &screen);
            }

        // Short steps, one long one, none at all, then short steps again.
        for (Float step : {0.05f, 3.0f, 0.0f, 0.05f})
        {
            g_clock->step = step;
            frames(logic, step > 1 ? 1 : 30);
        }
        for (const sMade& entry : made)
        {
            if (!cView::isAlive(entry.control, entry.serial))
                continue;
            trap(entry.finiteAtStart && !finite(*entry.control));
            // A flare that runs nothing stands once, however often the cycle came round.
            if (auto* flare = dynamic_cast<cMaskedFlareEffect*>(entry.control))
            {
                Int standing = 0;
                for (cView* child : flare->getChildren())
                {
                    auto* copy = dynamic_cast<cMaskedFlareEffect::cFlare*>(child);
                    if (copy != nullptr && child != flare->getFlare() && !copy->isDynamic())
                        ++standing;
                }
                trap(standing > 1);
            }
        }
        // Whatever the arcs carried, none is left once its flight and its particles are over (the particle control
        // does not run its particles yet, so they are over at once).
        g_clock->step = 1.0f;
        frames(logic, 3);
        for (cView* child : screen.getChildren())
            if (auto* arc = dynamic_cast<cArcMoveEffect*>(child))
                trap(arc->getDuration() < 5);

        effects->freeAll();
        cView* root = effects->getRoot();
        frames(logic, 1);
        trap(!root->getChildren().empty());
        effects.reset();
        frames(logic, 1);
    }
    cScavenger::freeAll();
    // Each input starts with an empty cache, so the document is read again.
    fuzzWorld().emptyCache();
    return 0;
}
