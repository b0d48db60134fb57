#include "src/Comics/cComics.h"

#include "engine/core/Guard.h"
#include "engine/core/cTimer.h"
#include "engine/sound/cSound.h"
#include "src/Effects/animationSupport.h"

#include <cmath>

Float cComics::ease(Float u, Int movement)
{
    if (movement == 0)
        return u;
    const Float power = movement == 1 ? 2.0f : 3.0f;
    if (u <= 0.5f)
        return std::pow(2 * u, power) / 2;
    return 1 - std::pow(2 * (1 - u), power) / 2;
}

void cComics::camera(const std::vector<cCameraProperty>& keys, Float time, Float& scale, Vector2& centre)
{
    scale = 1;
    centre = Vector2(0, 0);
    if (keys.empty())
        return;
    // The last key at or before the time; keys out of order are taken as they stand.
    size_t k = keys.size();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].time <= time)
            k = i;
    // Before the first key's time there is nothing to come from: the first key holds.
    if (k == keys.size())
        k = 0;
    const cCameraProperty* from = &keys[k];
    if (k + 1 == keys.size() || time < from->time)
    {
        scale = from->scale;
        centre = from->pos;
        return;
    }
    const cCameraProperty& to = keys[k + 1];
    const Float interval = to.time - from->time;
    // No time between the two keys: the camera is at the next one.
    if (!(interval > 0))
    {
        scale = to.scale;
        centre = to.pos;
        return;
    }
    const Float u = ease((time - from->time) / interval, to.movement);
    scale = from->scale + u * (to.scale - from->scale);
    centre = Vector2(from->pos.x + u * (to.pos.x - from->pos.x), from->pos.y + u * (to.pos.y - from->pos.y));
}

void cComics::process()
{
    Engine::guard("void cComics::process()", [&] {
        cBack::process();
        if (music != nullptr && music->isPaused())
            resumeSound(music);
        if (!isVisible() || !isEnabled() || getFadeState() != 0 || m_finishing)
            return;
        if (scenes.empty())
        {
            // Nothing to play: a comics started without scenes ends rather than waiting for ever.
            finish();
            return;
        }
        // A switch in progress already counts this scene as over; testing again while the scene time stands at 0
        // would skip every later scene when a scene's time is not above 0.
        if (!switching && sceneTime >= scenes[currentScene].timeShowing)
        {
            nextScene();
            return;
        }
        if (switching && !fade->finished)
            return;
        // The scene this frame lays out: the outgoing one on the frame a switch lands, so the new scene starts
        // from the next frame.
        const sScene& scene = scenes[currentScene];
        if (switching)
        {
            switching = false;
            fade->start(fadeSceneIn);
            forEachItem(scene, [](auto& item) {
                item.hide();
                item.disable();
            });
            currentScene = targetScene;
            pendingCues = scenes[currentScene].cueTimes;
            // The cues a Next was running to are gone with the scene.
            normalSpeed();
        }
        else
        {
            sceneTime += Animation::frameTime();
            if (!pendingCues.empty() && pendingCues.front() <= sceneTime)
            {
                pendingCues.pop_front();
                normalSpeed();
            }
        }
        layOut(scene);
    });
}

void cComics::layOut(const sScene& scene)
{
    Float scale = 1;
    Vector2 centre;
    camera(scene.cameras, sceneTime, scale, centre);
    const auto place = [&](const Vector2& base) {
        return Vector2(centre.x + scale * (base.x - centre.x), centre.y + scale * (base.y - centre.y));
    };
    for (auto* picture : scene.pictures)
    {
        const Vector3& baseScale = picture->getBaseScale();
        picture->setScale(Vector3(scale * baseScale.x, scale * baseScale.y, scale * baseScale.z));
        if (picture->getResize())
            picture->setSize(Vector2(scale * picture->getBaseSize().x, scale * picture->getBaseSize().y));
        picture->setEffectsScale(scale);
        picture->setPosition(place(picture->getBasePosition()));
        if (!picture->shown && sceneTime >= picture->timeShow)
            picture->show();
    }
    for (auto* picture : scene.staticPictures)
        if (!picture->shown && sceneTime >= picture->timeShow)
            picture->startShowing();
    for (auto* text : scene.texts)
    {
        text->setMultiplier(scale * text->getBaseMultiplier());
        text->setPosition(place(text->getBasePosition()));
        if (!text->shown && sceneTime >= text->timeShow)
            text->startShowing();
    }
    for (auto* text : scene.multilineTexts)
        if (!text->shown && sceneTime >= text->timeShow)
            text->startShowing();
}
