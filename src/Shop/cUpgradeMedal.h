#pragma once
// One medal of the upgrade scroll: an item level of a colour. A frame button with decoration around it (pictures,
// nine-slice borders, particle effects) and a row of gem sockets, one per upgrade step: a socket shows its gem once
// the step is bought, an empty effect before, and a lock while the step cannot be bought. The scroll drives it:
// how many gems show, which open, when the medal appears with its pulse, and whether it is selected.
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cPicture.h"
#include "src/Effects/cAnimatedControl.h"
#include "src/Effects/cSinusTask.h"

#include <list>
#include <vector>

namespace Engine
{
class cNovaEffect;
}

class cUpgradeMedal : public cAnimatedControl<Engine::cAnimButton>
{
public:
    using fSocketClick = void (*)(Int medalTag, Int socketTag);

    // The gem of a socket: a picture with a running effect and the prototype of its one-shot open effect.
    class cGem : public cPicture
    {
    public:
        explicit cGem(cView* parent);
        // The picture's keys, "Effect" (played from now on) and "OpenEffect".
        void loadXML(iXML* xml) override;
        // Shows the gem and plays a copy of the open effect on the shop's effects layer, where it outlives the
        // scroll.
        virtual void openGem();

        Engine::cNovaEffect* getEffect() const { return effect; }
        Engine::cNovaEffect* getOpenEffect() const { return openEffect; }

    private:
        Engine::cNovaEffect* effect = nullptr;
        Engine::cNovaEffect* openEffect = nullptr;
    };

    class cSocket : public Engine::cAnimButton
    {
    public:
        explicit cSocket(cView* parent);
        // The button's keys, "Gem", "EmptyEffect", "LockPicture"; the lock is hidden, the empty effect plays.
        void loadXML(iXML* xml) override;

        virtual const Int& getMedalTag() const { return medalTag; }
        virtual void setMedalTag(const Int& value) { medalTag = value; }
        virtual const Int& getIndex() const { return index; }
        virtual void setIndex(const Int& value) { index = value; }
        virtual void showGem();
        virtual void hideGem();
        virtual void openGem();

        cGem* getGem() const { return gem; }
        Engine::cNovaEffect* getEmptyEffect() const { return emptyEffect; }
        cPicture* getLockPicture() const { return lockPicture; }

    private:
        Engine::cNovaEffect* emptyEffect = nullptr;
        cGem* gem = nullptr;
        Int medalTag = 0;
        Int index = 0;
        cPicture* lockPicture = nullptr;
    };

    // The opening pulse: scales the medal and its parts by the sine's value.
    class cSinusScaleAnimation : public cSinusTask
    {
    public:
        explicit cSinusScaleAnimation(cUpgradeMedal* medal) : medal(medal) {}
        cSinusScaleAnimation(const cSinusScaleAnimation& source) = default;
        void change(const Float& value, const Float dt) override;

        cUpgradeMedal* medal = nullptr;
    };

    struct sMedalPart
    {
        cControl* control = nullptr;
        Vector2 baseSize;
        Vector2 offset;
    };

    explicit cUpgradeMedal(cView* parent);
    ~cUpgradeMedal() noexcept(false) override;

    // The animated button's keys, "frame_selected", "OpenAnimation", "Background", "BackNova" and "Sockets".
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // While selected the frame "frame_selected" shows in every state.
    void setStatePicture(eButtonState state) override;

    virtual const fSocketClick& getOnSocketClick() const { return socketClickCallback; }
    virtual void setOnSocketClick(const fSocketClick& callback) { socketClickCallback = callback; }
    virtual const UInt& getUpgrade() const { return upgrade; }
    virtual void setSelected(const Bool& value);
    // Null for a number the medal has no socket for.
    virtual cSocket* getSocket(const UInt& index) const;
    // Gems of the sockets below n show, the others hide; n beyond the sockets changes nothing.
    virtual void setUpgrade(const UInt& n);
    // Opens the gems of the sockets from the shown count up to n - 1.
    virtual void openGem(const UInt& n);
    // Shows the medal and starts a copy of the opening pulse; a medal whose layout gives no pulse just shows.
    virtual void openMedal();
    // Every part at its loaded size times the scale, at the medal's position plus its offset times the scale.
    virtual void setScale(const Float& scale);
    // Within the round hit area: a circle about the position, radius width * 0.5 * 0.7, the edge inside.
    virtual Bool pointInRound(const Vector2& point) const;

    static void onSocketClick(cButtonPrototype* sender);

    Bool isSelected() const { return selected; }
    UInt getFrameSelected() const { return frameSelected; }
    const std::vector<cSocket*>& getSockets() const { return sockets; }
    const std::list<sMedalPart>& getParts() const { return parts; }
    const cSinusScaleAnimation* getOpenAnimation() const { return openAnimation; }
    Bool hasOpenAnimation() const { return m_hasOpenAnimation; }

private:
    void addPart(cControl* control);

    std::list<sMedalPart> parts;
    std::vector<cSocket*> sockets;
    UInt upgrade = 0;
    Bool selected = false;
    UInt frameSelected = 0;
    fSocketClick socketClickCallback = nullptr;
    cSinusScaleAnimation* openAnimation = nullptr;
    Bool m_hasOpenAnimation = false;
};
