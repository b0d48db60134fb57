#pragma once
// The enemy of the story on the shop screen: a button whose look is driven by a small animation player of its own.
// It plays up to eight animations of one group of "Shop/Enemy.xml"; an animation is a list of saved looks, each
// shown for the length of its own frame animation, optionally sliding position and size toward the next one.
// Around it: the idle loop (animation 0, now and then a random AutoIdle one), the touch reaction (animation 7),
// voices, a click counter that asks for tips, and a playlist through which the shop queues reactions.
#include "engine/Ui/cButtonPrototype.h"
#include "engine/core/cSingleton.h"
#include "src/Effects/cAnimatedControl.h"
#include "src/Game/Board/Items/cStoredState.h"

#include <list>
#include <vector>

class cSound;

// An end callback of an enemy animation.
using fOnAnimationEnd = void (*)(void* data);

class cEnemy : public cAnimatedControl<Engine::cButtonPrototype>, public Engine::cSingleton<cEnemy>
{
public:
    static constexpr UInt slotCount = 8;

    // One animation: its looks in play order. Of a look the enemy applies the visual state, the size, the position
    // and the animation position; offset, scale and visibility are read but not applied.
    struct sEnemyAnimation
    {
        Int index = 0;
        UInt frame = 0;
        Bool loop = false;
        Bool present = false;
        Bool animatedMove = false;
        Bool animatedSize = false;
        std::vector<cStoredState> frames;
    };
    struct sPlaylistItem
    {
        fOnAnimationEnd callback = nullptr;
        void* data = nullptr;
        UInt animation = 0;
        Float delay = 0;
    };

    // Reads group 0 of the file (an empty or unknown name: "Shop/Enemy.xml").
    cEnemy(cView* parent, const String& xml);
    ~cEnemy() noexcept(false) override;

    void process() override;
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // Set by the control when its frame animation has run out.
    void onAnimationEnd() override;
    // Counts the click, asks for its tip, and plays the touch reaction on an idle enemy hit inside the cropped
    // rectangle.
    void clicked() override;

    virtual fOnAnimationEnd& getOnAnimationEnd() { return endCallback; }
    virtual void setOnAnimationEnd(const fOnAnimationEnd& callback) { endCallback = callback; }
    virtual const UInt& getGroup() const { return group; }
    // Takes effect at the next loadXML.
    virtual void setGroup(const UInt& value) { group = value; }
    virtual void loadXML(const String& xml);
    virtual void playAnimation(const UInt& slot, fOnAnimationEnd callback, void* data);
    virtual void addToPlaylist(const UInt& slot, const Float& delay, fOnAnimationEnd callback, void* data);
    virtual void prepareAnimation(const UInt& slot);
    virtual void setState(const cStoredState& state);
    // The button's states stay reachable beside the looks.
    using cButtonPrototype::setState;

    // The idle loop; with resetVoice the held voice is released first.
    void playNormal(Bool resetVoice);
    void playTouch();
    static void nextPlayNormal(void* data);
    Bool isIdle() const;

    UInt getCurrentAnimation() const { return currentAnimation; }
    Int getNormalCount() const { return normalCount; }
    const std::vector<Int>& getAutoIdle() const { return autoIdle; }
    const std::vector<sEnemyAnimation>& getAnimations() const { return animations; }
    const std::list<sPlaylistItem>& getPlaylist() const { return playlist; }
    Float getTouchRectCrop() const { return touchRectCrop; }
    cSound* getVoice() const { return voice; }

private:
    void startState(sEnemyAnimation& record);
    void releaseVoice();

    UInt currentAnimation = slotCount;
    cStoredState baseState;
    std::vector<sEnemyAnimation> animations;
    std::list<sPlaylistItem> playlist;
    fOnAnimationEnd endCallback = nullptr;
    void* endCallbackData = nullptr;
    Float playlistTime = 0;
    UInt group = 0;
    Bool frameEnded = false;
    Vector2 moveStart;
    Vector2 moveDelta;
    Vector2 sizeStart;
    Vector2 sizeDelta;
    Float touchRectCrop = 0;
    cSound* voice = nullptr;
    Int normalCount = 2;
    std::vector<Int> autoIdle;
};
