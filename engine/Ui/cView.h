#pragma once
// Root of the retained-mode UI: a node of the view tree. A view owns its children and knows its parent; the
// visible, enabled and absolute-enabled flags travel down the tree as notifications, and the default
// notifications register the view in the per-frame sets. Children and sets are ordered by creation serial.
#include "engine/core/Types.h"

#include <cstdint>
#include <set>
#include <vector>

class iXML;
class cView;
class cSlideGroup;

struct sViewOrder
{
    bool operator()(const cView* a, const cView* b) const;
};

class cView
{
public:
    using CHILDREN = std::set<cView*, sViewOrder>;

    explicit cView(cView* parent);
    cView(const cView& source);
    cView& operator=(const cView&) = delete;
    virtual ~cView() noexcept(false);

    virtual Int getViewType() const { return 0; }
    virtual void process();
    virtual void absoluteProcess() {}
    virtual void disable();
    virtual void lock() { setLockTree(true); }
    virtual void unlock() { setLockTree(false); }
    virtual Bool isLocked() const { return m_locked; }
    virtual void addChild(cView* child) { m_children.insert(child); }
    virtual void removeChild(cView* child) { m_children.erase(child); }
    virtual Bool isEnabled() const { return m_enable && m_parentEnable; }
    virtual void loadXML(iXML* xml);
    virtual void showed();
    virtual void hid();
    virtual void parentTransparenty();
    virtual void enabled();
    virtual void disabled();
    virtual void absoluteEnabled();
    virtual void absoluteDisabled();

    void setParent(cView* parent);
    cView* getParent() const { return m_parent; }
    const CHILDREN& getChildren() const { return m_children; }
    static Bool isValid(const cView* view);
    // Whether the view made with this serial still lives: a callback may delete its caller, and a new view may
    // then take the same address.
    static Bool isAlive(const cView* view, std::uint64_t serial);

    void show();
    void hide();
    void enable();
    void absoluteEnable();
    void absoluteDisable();
    Bool isVisible() const { return m_visible && m_parentVisible; }
    Bool isOwnVisible() const { return m_visible; }
    Bool isOwnEnabled() const { return m_enable; }
    Bool isAbsoluteEnabled() const { return m_absolute && m_parentAbsolute; }

    void showTransparently();
    void hideTransparently();
    void discardTransparently();
    // One fade step with the frame clock's scaled frame time; the frame driver calls it for fading views.
    virtual void changeTransparency();
    Float getTransparency() const;
    Int getFadeState() const { return m_transparencyState; }
    void setTransparencySpeed(Float speed) { m_transparencySpeed = speed; }
    Float getTransparencySpeed() const { return m_transparencySpeed; }

    void setLockTree(Bool value);
    std::uint64_t getSerial() const { return m_serial; }

    // The optional slide group, owned by the view and run by its default process(); setting a new one deletes the
    // one held.
    cSlideGroup* getSlideGroup() const { return m_slideGroup; }
    void setSlideGroup(cSlideGroup* group);

    // The attribute names the view's loadXML reads; a class that reads more adds its own and calls its base.
    // Attributes of a layout node outside this list are reported in the log "syslog" when the view loads it.
    virtual void getXMLKeys(std::vector<const char16_t*>& keys) const;

protected:
    template <class F> void forEachChild(F&& step)
    {
        // A notification may change the children (a view may delete or re-parent one); walk a snapshot.
        CHILDREN snapshot = m_children;
        for (cView* child : snapshot)
            if (m_children.count(child) != 0)
                step(child);
    }

    Float m_transparency = 0;
    Float m_transparencySpeed = 13.3f;
    // 0 steady, 1 fading in, 2 fading out, 3 fading out and then deleted.
    Int m_transparencyState = 0;

private:
    void parentShowed();
    void parentHid();
    void parentEnabled();
    void parentDisabled();
    void parentAbsoluteEnabled();
    void parentAbsoluteDisabled();
    void takeInheritedFlags();
    void setTransparencyValue(Float value);
    void fadeOutStep(Bool thenDelete);
    void reportUnknownKeys(iXML* xml) const;

    std::uint64_t m_serial;
    cSlideGroup* m_slideGroup = nullptr;
    CHILDREN m_children;
    cView* m_parent = nullptr;
    Bool m_visible = false;
    Bool m_parentVisible = true;
    Bool m_enable = false;
    Bool m_parentEnable = true;
    Bool m_absolute = false;
    Bool m_parentAbsolute = true;
    Bool m_locked = false;
};
