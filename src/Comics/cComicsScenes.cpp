/*
 * Builds the comics' scene list from the comics node. For each expected element "Scene1" to
 * "SceneN" it creates the scene's texts, multiline texts, pictures and static pictures, its camera
 * keys and its showing time. Each item's show time plus showing time, and each camera key's time,
 * push forward the scene's last event time, which then dates a closing camera key. Multiline text
 * show times become the scene's cues, and once every scene is read the current scene's cues are
 * copied to pendingCues.
 */
#include "src/Comics/cComics.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"

#include <algorithm>

namespace
{

// Every child of the scene's list of that name, whatever its own name, in the node's child order.
template <class F> void forEachElement(iXML* scene, const char* list, F&& make)
{
    iXML* node = nullptr;
    // A missing list element or a null node just leaves the scene without items of that kind.
    if (!scene->get(list, node) || node == nullptr)
        return;
    iXML* child = nullptr;
    // Walks by index until get fails, so the node's own children decide when the walk stops.
    for (UInt i = 0; node->get(i, child, nullptr); ++i)
        make(child);
}

} // namespace

void cComics::loadScenes()
{
    Engine::guard("void cComics::loadScenes()", [&] {
        // Without a comics node the scene list is left as it was.
        if (comicsNode == nullptr)
            return;
        // Cleared first so that a reload replaces the earlier scenes instead of adding to them.
        scenes.clear();
        // The child count of the comics node sets how many numbered scenes are looked for: with 3
        // children the names tried are Scene1, Scene2 and Scene3. A missing one is logged and
        // skipped, so the scenes after it sit one index lower.
        const UInt count = comicsNode->getNodeCount();
        scenes.reserve(count);
        for (UInt i = 0; i < count; ++i)
        {
            const String name = "Scene" + toString(i + 1);
            iXML* node = nullptr;
            if (!comicsNode->get(name, node) || node == nullptr)
            {
                sysLog("[cComics] comics " + toString(number + 1) + " has no \"" + name + "\"; left out");
                continue;
            }
            // The scene is added before its items load, and its contents are filled through this
            // reference.
            sScene& scene = scenes.emplace_back();
            // The latest moment anything in the scene is still up. A text shown at 2 for 3, with a
            // camera key at 7, gives 7.
            Float lastEnd = 0;
            const auto extend = [&lastEnd](Float show, Float showing) { lastEnd = std::max(lastEnd, show + showing); };
            forEachElement(node, "Texts", [&](iXML* child) {
                auto* text = new cComicsText(this);
                text->loadXML(child);
                scene.texts.push_back(text);
                extend(text->timeShow, text->timeShowing);
            });
            forEachElement(node, "MultilineTexts", [&](iXML* child) {
                auto* text = new cComicsItem<cMultilineText>(this);
                text->loadXML(child);
                scene.multilineTexts.push_back(text);
                // Only multiline texts give cue times, in file order.
                scene.cueTimes.push_back(text->timeShow);
                extend(text->timeShow, text->timeShowing);
            });
            forEachElement(node, "Pictures", [&](iXML* child) {
                auto* picture = new cComicsNovaItem(this);
                picture->loadXML(child);
                scene.pictures.push_back(picture);
                extend(picture->timeShow, picture->timeShowing);
            });
            forEachElement(node, "StaticPictures", [&](iXML* child) {
                auto* picture = new cComicsItem<cPicture>(this);
                picture->loadXML(child);
                scene.staticPictures.push_back(picture);
                extend(picture->timeShow, picture->timeShowing);
            });

            // A key takes its time and scale from the key before it when its node has none.
            cCameraProperty key;
            iXML* cameras = nullptr;
            if (node->get("Cameras", cameras) && cameras != nullptr)
            {
                const UInt keys = cameras->getNodeCount();
                // Keys are looked up by name, p1 to pN, with N taken from the camera node's child
                // count.
                for (UInt k = 1; k <= keys; ++k)
                {
                    iXML* point = nullptr;
                    if (!cameras->get("p" + toString(k), point) || point == nullptr)
                    {
                        sysLog("[cComics] comics " + toString(number + 1) + " " + name + " has no camera key \"p" +
                               toString(k) + "\"; left out");
                        continue;
                    }
                    // The same key object is reused, so any field this node lacks keeps the value
                    // the previous key (or the default) left in it.
                    key.loadXML(point);
                    scene.cameras.push_back(key);
                    lastEnd = std::max(lastEnd, key.time);
                }
            }
            // A scene without usable keys still gets one default key, so back() below always has a
            // key to copy.
            if (scene.cameras.empty())
                scene.cameras.push_back(key);
            // The closing key holds the camera still from the scene's last event on.
            cCameraProperty closing = scene.cameras.back();
            // In the example above, the closing key copies the last key and is dated 7.
            closing.time = lastEnd;
            scene.cameras.push_back(closing);

            // A value not above 0 is only logged; the scene is kept.
            Animation::readKey(node, u"TimeShowing", scene.timeShowing);
            if (!(scene.timeShowing > 0))
                sysLog("[cComics] comics " + toString(number + 1) + " " + name +
                       ": \"TimeShowing\" is not above 0; the scene ends on its first frame");
        }
        pendingCues.clear();
        // Checked against the size, since currentScene may point past a shorter list.
        if (currentScene < scenes.size())
            pendingCues = scenes[currentScene].cueTimes;
        // Thrown only after pendingCues is reset, when no scene at all could be read.
        if (scenes.empty())
            throw "Comics scenes not found";
    });
}
