#pragma once
// The base of the blockers whose colour's ordinary piece sits wrapped in views of the blocker's own (lianas, a
// cage): the flare over the wrapping, the leap pulse the piece and its wrapping take together, and the unblock score
// when a special destroys it. What wraps the piece and how it is freed are the blocker's. It owns the flare through
// the view tree and the pulse prototype itself.
#include "src/Effects/cAnimatedControl.h"
#include "src/Game/Board/Items/cRollingItem.h"

#include <vector>

class cMaskedFlareEffect;
class cResizeSinusTask;

class cWrappedItem : public cRollingItem
{
public:
    // A view of the wrapping, animated with the piece.
    using cWrapping = cAnimatedControl<cPicture>;

    explicit cWrappedItem(cView* parent);
    // A copy of the target (the colour's ordinary piece), without the wrapping yet: the blocker takes its
    // prototype's views with takeWrapping.
    explicit cWrappedItem(const cRollingItem& target);
    ~cWrappedItem() noexcept(false) override;

    // The piece's place; the flare follows it.
    void setPosition(const Vector2& position) override;
    // The item and each view of its wrapping pulse together; nothing without a pulse or while the item animates.
    void leap() override;
    // Scores the unblock score times (multiplier + 1), then the ordinary destruction.
    void destroy() override;

    cMaskedFlareEffect* getFlare() const { return m_flare; }
    cResizeSinusTask* getLeapPrototype() const { return m_leapPrototype; }

protected:
    // The source's flare and leap pulse made this item's own.
    void takeWrapping(const cWrappedItem& source);
    // The "Flare" and "ItemLeap" children, each made on first use.
    void loadWrapping(iXML* xml);
    // The views of the wrapping that pulse with the piece, in the order they pulse.
    virtual std::vector<cWrapping*> wrappingViews() const = 0;

private:
    cMaskedFlareEffect* m_flare = nullptr;
    cResizeSinusTask* m_leapPrototype = nullptr;
};
