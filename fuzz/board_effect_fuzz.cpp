// Feeds arbitrary bytes to the board effects: once as the effects document, whose every child (up to 16) is asked
// for as each board effect class and started the way its users start it, and once as one layout node that the
// framed picture, the framed particle control, the prizes, the help cloud and the eaten item effect load. Then a
// few dozen frames run with short and long steps, the prizes glint, leap, change looks and act, the cloud waits,
// opens and closes. Whatever the keys (0, negative, huge or unreadable values, missing children): nothing crashes
// or runs without end, and once the views are gone and the frame has ended nothing is left to delete.
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Effects/cBombEffect.h"
#include "src/Game/Board/Effects/cEatenItemEffect.h"
#include "src/Game/Board/Effects/cFlyTextEffect.h"
#include "src/Game/Board/Effects/cScaleEffect.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"
#include "src/Game/Board/Items/Prizes/cCrystalPrize.h"
#include "src/Game/Board/Items/Prizes/cPrize.h"
#include "src/Game/Board/Items/cFramedEffect.h"
#include "src/Game/Board/Items/cHelpCloud.h"
#include "src/Game/Board/Items/cItem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

// The frame clock, whose step this target sets.
cFixedTimer* g_clock = nullptr;

void frames(cLogic& logic, Int count)
{
    for (Int i = 0; i < count; ++i)
        logic.process();
}

template <class T> void start(T& effect)
{
    if constexpr (std::is_same_v<T, cSimpleMatchEffect>)
    {
        effect.setStartDelay(0.1f);
        effect.setPosition(Vector2(100, 100));
        effect.startEffect();
    }
    else if constexpr (std::is_same_v<T, cFlyTextEffect>)
        effect.startEffect(Vector2(200, 200), u"+120");
    else if constexpr (std::is_same_v<T, cScaleEffect>)
    {
        effect.setXSize(150);
        effect.setAngle(90);
        effect.startEffect(nullptr, nullptr);
    }
    else if constexpr (std::is_same_v<T, cBombEffect>)
    {
        effect.setPosition(Vector2(300, 300));
        effect.startEffect();
    }
}

// Asks for every id as T; the copies go under the screen and start.
template <class T> void request(cEffectsManager& effects, const std::vector<String>& ids, cView& screen)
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
            start(*copy);
        }
        catch (...)
        {
            // A broken effect (an unreadable picture or effect file) is a clear error to the caller.
        }
    }
}

// Loads the node into a new view of the class under the screen; null when the loading refused it.
template <class T> T* loadInto(cView& screen, iXML* node)
{
    auto* view = new T(&screen);
    try
    {
        view->loadXML(node);
    }
    catch (...)
    {
        delete view;
        return nullptr;
    }
    view->show();
    view->enable();
    return view;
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
    std::vector<String> ids = {"SimpleMatch0", "FlyTextEffect", "MatchWaveCore0", "BombEffect"};
    cXML document;
    const Bool parsed = readFuzzXml(document, data, size);
    if (parsed)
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
    cLogic& logic = fuzzFrames();
    {
        cView screen(nullptr);
        screen.show();
        screen.enable();
        auto effects = std::make_unique<cEffectsManager>();
        g_clock->step = 0.05f;
        auto round = [&](auto requestAs) {
            requestAs(*effects, ids, screen);
            frames(logic, 10);
            effects->freeAll();
            frames(logic, 1);
        };
        round(request<cSimpleMatchEffect>);
        round(request<cFlyTextEffect>);
        round(request<cScaleEffect>);
        round(request<cBombEffect>);

        if (parsed)
        {
            iXML* node = &document;
            auto* prize = loadInto<cPrize>(screen, node);
            auto* crystal = loadInto<cCrystalPrize>(screen, node);
            auto* cloud = loadInto<cHelpCloud>(screen, node);
            auto* eaten = loadInto<cEatenItemEffect>(screen, node);
            auto* framed = loadInto<cFramedEffect<Engine::cNovaEffect>>(screen, node);
            auto* item = new cItem(&screen);
            item->setSize(Vector2(40, 40));
            for (cPrize* each : {prize, static_cast<cPrize*>(crystal)})
            {
                if (each == nullptr)
                    continue;
                std::unique_ptr<cPrize> copy(each->clone());
                copy->setParent(&screen);
                for (UInt frame = 0; frame < 9; ++frame)
                {
                    copy->setAnimFrame(frame);
                    copy->setGroup(frame % 4);
                }
                copy->makeHorizontal();
                copy->makeVertical();
                copy->makeFace();
                copy->setPosition(Vector2(50, 60));
                copy->setDeep(10);
                copy->leap();
                frames(logic, 3);
                copy->destroy();
            }
            if (cloud != nullptr)
            {
                cloud->wait();
                frames(logic, 25);
                cloud->clicked();
                cloud->deactive();
                frames(logic, 5);
            }
            if (eaten != nullptr)
            {
                eaten->setItem(item);
                eaten->setMoveVector(Vector2(30, 40));
                eaten->startEffect();
            }
            if (framed != nullptr)
                for (UInt frame = 0; frame < 5; ++frame)
                {
                    framed->setGroup(frame);
                    framed->setEffectFrame(frame);
                }
            g_clock->step = 0.5f;
            frames(logic, 6);
        }
        g_clock->step = 0.05f;
        frames(logic, 1);
    }
    cScavenger::freeAll();
    // Each input starts with an empty cache, so the document is read again.
    fuzzWorld().emptyCache();
    return 0;
}
