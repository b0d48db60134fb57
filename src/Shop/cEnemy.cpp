/*
 * Drives the shop's enemy, a button whose look comes from numbered animation slots in a layout
 * group; each slot holds a list of stored states that act as frames. playAnimation starts a slot.
 * onAnimationEnd only sets a flag, and process turns that flag into the next frame, a loop, the
 * end callback or a hold on the last frame, moving position and size linearly between frames
 * meanwhile. A playlist starts queued slots after delays. playNormal chains idle animations
 * through nextPlayNormal using random AutoIdle slots, and clicked counts clicks for tips and plays
 * the touch slot when the idle enemy is hit inside its cropped rectangle.
 */
#include "src/Shop/cEnemy.h"

#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cLogic.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSound.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "engine/xml/cHeldDocument.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/animationSupport.h"
#include "src/Shop/cUnlockUpgradePanel.h"
#include "src/Shop/iScroll.h"
#include "src/Shop/iShopScreen.h"

namespace
{

// True only when a scroll exists and is visible; a visible scroll keeps the idle loop on slot 0
// and stops click tips.
Bool scrollShown()
{
    iScroll* scroll = iScroll::getInstance();
    return scroll != nullptr && scroll->isVisible();
}

} // namespace

cEnemy::cEnemy(cView* parent, const String& xml) : cAnimatedControl<Engine::cButtonPrototype>(parent)
{
    Engine::guard("cEnemy::cEnemy(cView* _parent, const String& _xml)", [&] { loadXML(xml); });
}

cEnemy::~cEnemy() noexcept(false)
{
    releaseVoice();
}

void cEnemy::releaseVoice()
{
    // Releases the held sound and clears the pointer, so a second call does nothing.
    if (voice != nullptr)
        releaseSound(voice);
    voice = nullptr;
}

void cEnemy::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cButtonPrototype::getXMLKeys(keys);
    keys.push_back(u"TouchRectCrop");
}

void cEnemy::loadXML(const String& xml)
{
    Engine::guard("void cEnemy::loadXML(const String& _xml)", [&] {
        cFileManager* files = cFileManager::getInstance();
        // Falls back to "Shop/Enemy.xml" when the name is empty, there is no file manager, or the
        // file does not exist.
        const String name = (!xml.empty() && files != nullptr && files->isExist(xml)) ? xml : "Shop/Enemy.xml";
        cResourceManager* cache = cResourceManager::getInstance();
        cHeldDocument document(cache != nullptr ? cache->getXML(name) : nullptr);
        if (document.get() == nullptr)
            throw String("Group") + toString(static_cast<Int>(group)) + " not found!";
        loadXML(document.get());
    });
}

void cEnemy::loadXML(iXML* xml)
{
    Engine::guard("void cEnemy::loadXML(iXML* xml_doc)", [&] {
        cButtonPrototype::loadXML(xml);
        // The state right after the layout is read is kept as baseState; playing an unknown or
        // empty slot returns the enemy to it.
        baseState = cStoredState();
        baseState.state = static_cast<const cState&>(*this);
        baseState.size = getSize();
        baseState.position = getPosition();
        if (xml != nullptr)
            Animation::readKey(xml, u"TouchRectCrop", touchRectCrop);
        // Every load resets all slotCount slots to not present and clears the AutoIdle list, so
        // slots missing from this group stay empty.
        animations.assign(slotCount, sEnemyAnimation());
        autoIdle.clear();
        const String groupName = "Group" + toString(static_cast<Int>(group));
        iXML* groupNode = nullptr;
        // A missing group, or a null document, throws "Group<n> not found!".
        if (xml == nullptr || !xml->get(groupName, groupNode))
            throw groupName + " not found!";
        for (UInt i = 0; i < slotCount; ++i)
        {
            iXML* node = nullptr;
            if (!groupNode->get("Animation" + toString(static_cast<Int>(i)), node))
                continue;
            Bool autoIdleFlag = false;
            sEnemyAnimation& record = animations[i];
            Animation::readKey(node, u"AutoIdle", autoIdleFlag);
            Animation::readKey(node, u"Loop", record.loop);
            Animation::readKey(node, u"AnimatedMove", record.animatedMove);
            Animation::readKey(node, u"AnimatedSize", record.animatedSize);
            if (autoIdleFlag)
                autoIdle.push_back(static_cast<Int>(i));
            record.index = static_cast<Int>(i);
            record.frame = 0;
            record.present = true;
            // Each child node of the Animation node is one frame; if no child can be read, the
            // Animation node itself becomes the single frame.
            const UInt count = node->getChildCount();
            for (UInt k = 0; k < count; ++k)
            {
                iXML* child = nullptr;
                if (!node->get(k, child, nullptr) || child == nullptr)
                    continue;
                record.frames.emplace_back();
                record.frames.back().loadXML(child);
            }
            if (record.frames.empty())
            {
                record.frames.emplace_back();
                record.frames.back().loadXML(node);
            }
        }
    });
}

void cEnemy::setState(const cStoredState& state)
{
    // The cState part is copied first, then size and position are applied through their setters
    // and the view is marked dirty; the animation position is set last.
    static_cast<cState&>(*this) = state.state;
    setSize(state.size);
    setPosition(state.position);
    markDirty();
    setAnimPos(state.anim_position);
}

void cEnemy::startState(sEnemyAnimation& record)
{
    // Applies frame f and records where position and size start. When the slot animates move or
    // size and a next frame exists, the difference to that frame is stored for process to
    // interpolate; on the last frame the differences stay zero. Example: frame x = 10, next x =
    // 40, AnimatedMove set: moveDelta.x = 30, so at t = 0.5 process sets x = 25.
    const UInt f = record.frame;
    const size_t n = record.frames.size();
    setState(record.frames[f]);
    PlayAnimation = true;
    moveStart = getPosition();
    sizeStart = getSize();
    moveDelta = Vector2(0, 0);
    sizeDelta = Vector2(0, 0);
    if (record.animatedMove && f + 1 < n)
        moveDelta =
            Vector2(record.frames[f + 1].position.x - moveStart.x, record.frames[f + 1].position.y - moveStart.y);
    if (record.animatedSize && f + 1 < n)
        sizeDelta = Vector2(record.frames[f + 1].size.x - sizeStart.x, record.frames[f + 1].size.y - sizeStart.y);
}

void cEnemy::playAnimation(const UInt& slot, fOnAnimationEnd callback, void* data)
{
    Engine::guard("void cEnemy::playAnimation(const UInt& id, fOnAnimationEnd callback, void* data)", [&] {
        // An out-of-range or absent slot shows baseState and keeps no callback.
        if (slot >= slotCount || !animations[slot].present)
        {
            setState(baseState);
            markDirty();
            return;
        }
        sEnemyAnimation& record = animations[slot];
        currentAnimation = static_cast<UInt>(record.index);
        record.frame = 0;
        startState(record);
        cSound* sound = nullptr;
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sound = sounds->createSound("EnemyAnimation" + toString(static_cast<Int>(slot + 1)), false, true);
        if (sound != nullptr)
        {
            releaseVoice();
            voice = sound;
        }
        frameEnded = false;
        endCallback = callback;
        endCallbackData = data;
        if (callback != nullptr)
            anim_loop = false;
    });
}

void cEnemy::addToPlaylist(const UInt& slot, const Float& delay, fOnAnimationEnd callback, void* data)
{
    // Queued items start in order; each delay counts from the moment the item before it started.
    playlist.push_back({callback, data, slot, delay});
}

void cEnemy::prepareAnimation(const UInt& slot)
{
    // Shows the slot's first frame without playing it; unlike playAnimation, it changes neither
    // currentAnimation nor the callback.
    if (slot >= slotCount || !animations[slot].present)
    {
        setState(baseState);
        markDirty();
        return;
    }
    sEnemyAnimation& record = animations[slot];
    record.frame = 0;
    setState(record.frames[0]);
    PlayAnimation = false;
    frameEnded = false;
}

void cEnemy::onAnimationEnd()
{
    frameEnded = true;
}

void cEnemy::process()
{
    // The serial is read before the base process runs, because that call may destroy this enemy;
    // isAlive with the serial tells whether members can still be touched.
    const auto serial = getSerial();
    cAnimatedControl<Engine::cButtonPrototype>::process();
    if (!cView::isAlive(this, serial))
        return;
    if (currentAnimation < slotCount)
    {
        sEnemyAnimation& record = animations[currentAnimation];
        if (frameEnded)
        {
            // A frame end moves to the next frame, or back to frame 0 for a looping slot, or fires
            // the end callback once, or else holds the last frame.
            if (record.present)
            {
                ++record.frame;
                if (record.frame < record.frames.size())
                    startState(record);
                else if (record.loop)
                {
                    record.frame = 0;
                    startState(record);
                }
                else if (endCallback != nullptr)
                {
                    PlayAnimation = false;
                    // The callback is cleared before it is called, so it can start a new animation
                    // with its own callback; it may also destroy the enemy, which the next check
                    // catches.
                    const fOnAnimationEnd callback = endCallback;
                    void* data = endCallbackData;
                    endCallback = nullptr;
                    endCallbackData = nullptr;
                    callback(data);
                    if (!cView::isAlive(this, serial))
                        return;
                }
                else
                    record.frame = static_cast<UInt>(record.frames.size() - 1);
            }
        }
        else
        {
            // Between frame ends, position and size move linearly with t = animation position /
            // length, reversed when anim_inverce is set; a zero length gives t = 1, the end of the
            // step.
            const Float length = anim_length;
            Float t = length != 0 ? getAnimPos() / length : 1.0f;
            if (anim_inverce)
                t = 1 - t;
            if (record.animatedMove)
                setPosition(Vector2(moveStart.x + t * moveDelta.x, moveStart.y + t * moveDelta.y));
            if (record.animatedSize)
                setSize(Vector2(sizeStart.x + t * sizeDelta.x, sizeStart.y + t * sizeDelta.y));
        }
    }
    if (!playlist.empty())
    {
        // The playlist clock adds one frame time per process. When it reaches the front item's
        // delay, that item starts and the clock restarts, so at most one item starts per frame.
        playlistTime += Animation::frameTime();
        if (playlist.front().delay <= playlistTime)
        {
            const sPlaylistItem item = playlist.front();
            playlist.pop_front();
            playlistTime = 0;
            playAnimation(item.animation, item.callback, item.data);
        }
    }
    // The flag is cleared every frame, so a frame end counts only in the process call that follows
    // it.
    frameEnded = false;
}

void cEnemy::playNormal(Bool resetVoice)
{
    if (resetVoice)
        releaseVoice();
    // While a voice is held, while a run of random idles still has turns left, or while the scroll
    // shows, slot 0 plays and the run counter drops by one.
    if (voice != nullptr || (!autoIdle.empty() && normalCount > 0) || scrollShown())
    {
        playAnimation(0, &cEnemy::nextPlayNormal, nullptr);
        --normalCount;
        return;
    }
    // Otherwise a new run length is drawn; with r1 in [0,1), normalCount falls between 1 and 6,
    // for example r1 = 0.5 gives 4.
    const Float r1 = static_cast<Float>(Engine::rand()) / 32768.0f;
    normalCount = static_cast<Int>(6 * r1 + 1);
    const Float r2 = static_cast<Float>(Engine::rand()) / 32768.0f;
    // Without AutoIdle animations the idle loop keeps to animation 0.
    if (autoIdle.empty())
    {
        playAnimation(0, &cEnemy::nextPlayNormal, nullptr);
        return;
    }
    // r2 picks the AutoIdle entry, and the min keeps the index inside the list if r2 reaches 1.
    // Example: 3 entries and r2 = 0.7 give k = 2.
    const size_t k = static_cast<size_t>(static_cast<Float>(autoIdle.size()) * r2);
    playAnimation(static_cast<UInt>(autoIdle[std::min(k, autoIdle.size() - 1)]), &cEnemy::nextPlayNormal, nullptr);
}

void cEnemy::playTouch()
{
    // The held voice is released first, so the touch is not queued behind a playing voice by
    // playNormal's voice check.
    releaseVoice();
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->playSoundVariant("EnemyAnimanionClick", 3, 2);
    // Slot 7 is played for the touch; when it ends, nextPlayNormal resumes idling.
    playAnimation(7, &cEnemy::nextPlayNormal, nullptr);
}

void cEnemy::nextPlayNormal(void*)
{
    // The callback receives no enemy pointer, so the singleton is used.
    if (cEnemy* enemy = getInstance())
        enemy->playNormal(false);
}

// Slot 0 and every AutoIdle slot count as idle.
Bool cEnemy::isIdle() const
{
    if (currentAnimation == 0)
        return true;
    for (Int slot : autoIdle)
        if (static_cast<UInt>(slot) == currentAnimation)
            return true;
    return false;
}

void cEnemy::clicked()
{
    const auto serial = getSerial();
    cButtonPrototype::clicked();
    if (!cView::isAlive(this, serial))
        return;
    cPlayer* player = cPlayer::getInstance();
    iShopScreen* shop = iShopScreen::getInstance();
    // Clicks are counted and tips offered only while the shop screen is enabled, no scroll or tip
    // is shown and no unlock panel exists.
    if (player != nullptr && shop != nullptr && shop->isScreenEnabled() && !scrollShown() && !shop->isTipShown() &&
        cUnlockUpgradePanel::getInstance() == nullptr)
    {
        const UInt n = player->getEnemyClickCount();
        const char* tip = nullptr;
        // Counts 0 to 2 give the plain tip and count 10 its own tip; other multiples of 100 give
        // the 100 tip below 1000 and the 1000 tip from 1000 up. Count 0 matches the first branch.
        if (n < 3)
            tip = "Tip_CLICK_ENEMY";
        else if (n == 10)
            tip = "Tip_CLICK_ENEMY_10";
        else if (n % 100 == 0)
            tip = n < 1000 ? "Tip_CLICK_ENEMY_100" : "Tip_CLICK_ENEMY_1000";
        if (tip != nullptr)
            shop->tryShowTip(tip, nullptr);
        player->setEnemyClickCount(n + 1);
    }
    cLogic* logic = cLogic::getInstance();
    // A touch animation starts only while the enemy is idle.
    if (!isIdle() || logic == nullptr)
        return;
    const Vector2 cursor = logic->getCursorPosition();
    const Vector2 position = getPosition();
    const Vector2 half(getSize().x / 2, getSize().y / 2);
    // The hit area is the view's rectangle around its position, shrunk by touchRectCrop on every
    // side. Example: position (100,100), size 80×60 and crop 10 accept x in [70,130) and y in
    // [80,120).
    const Float left = position.x - half.x + touchRectCrop;
    const Float right = position.x + half.x - touchRectCrop;
    const Float top = position.y - half.y + touchRectCrop;
    const Float bottom = position.y + half.y - touchRectCrop;
    if (left <= cursor.x && cursor.x < right && top <= cursor.y && cursor.y < bottom)
        playTouch();
}
