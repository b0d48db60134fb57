#pragma once
// A decoration that rides on a board item in step with the item's frame animation: for every look of the owner
// (a group) and every animation frame (an entry of the group) it sits at its own offset and depth above the
// owner, or hides. The owner drives it with setPosition, setDeep, setEffectFrame and setGroup; the frame table is
// read once with the owner's file and never changes. Made over the picture and the particle control.
#include "engine/Ui/cView.h"
#include "engine/core/Guard.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"

#include <string>
#include <vector>

struct sFrameEntry
{
    bool visible = true;
    Vector2 offset;
    float deepOffset = 1;
};

template <class _BaseClass> class cFramedEffect : public _BaseClass
{
public:
    using FRAME_GROUP = std::vector<sFrameEntry>;

    explicit cFramedEffect(cView* parent) requires(!Animation::isParticleControl<_BaseClass>) : _BaseClass(parent) {}
    explicit cFramedEffect(cView* parent) requires(Animation::isParticleControl<_BaseClass>)
        : _BaseClass(parent, String())
    {
    }
    // The owner places the copy: its base position and depth start at zero.
    cFramedEffect(const cFramedEffect& from)
        : _BaseClass(from), group(from.group), groups(from.groups), frame(from.frame), baseDeep(0), basePosition()
    {
    }
    ~cFramedEffect() noexcept(false) override = default;

    // The base's keys, then the groups "Group0", "Group1", ... up to the first missing index; the effect then
    // stands at its base position plus the first entry's offset.
    void loadXML(iXML* xml_doc) override
    {
        Engine::guard("void cFramedEffect::loadXML(iXML* xml_doc)", [&] {
            _BaseClass::loadXML(xml_doc);
            baseDeep = this->getDeep();
            groups.clear();
            if (xml_doc != nullptr)
            {
                const UInt children = xml_doc->getNodeCount();
                for (UInt g = 0; g < children; ++g)
                {
                    iXML* groupNode = nullptr;
                    if (!xml_doc->get("Group" + std::to_string(g), groupNode) || groupNode == nullptr)
                        break;
                    FRAME_GROUP entries;
                    const UInt count = groupNode->getNodeCount();
                    for (UInt e = 0; e < count; ++e)
                    {
                        iXML* entryNode = nullptr;
                        if (!groupNode->get(e, entryNode, nullptr) || entryNode == nullptr)
                            continue;
                        sFrameEntry entry;
                        Animation::readKey(entryNode, u"Offset", entry.offset);
                        Bool visible = entry.visible;
                        Animation::readKey(entryNode, u"Visible", visible);
                        entry.visible = visible;
                        Float deep = entry.deepOffset;
                        Animation::readKey(entryNode, u"DeepOffset", deep);
                        entry.deepOffset = deep;
                        entries.push_back(entry);
                    }
                    groups.push_back(std::move(entries));
                }
            }
            setGroup(0);
            setEffectFrame(0);
        });
    }
    void getXMLKeys(std::vector<const char16_t*>& keys) const override
    {
        _BaseClass::getXMLKeys(keys);
        // The groups are numbered children; only the first few are named here.
        keys.insert(keys.end(), {u"Group0", u"Group1", u"Group2", u"Group3"});
    }

    void setPosition(const Vector2& v) override
    {
        basePosition = v;
        const sFrameEntry entry = current();
        _BaseClass::setPosition(Vector2(v.x + entry.offset.x, v.y + entry.offset.y));
    }
    void setDeep(const Float& v) override
    {
        baseDeep = v;
        _BaseClass::setDeep(v + current().deepOffset);
    }

    // Selects the entry of the current group (entry 0 past its end), shows or hides the effect by it and places
    // it. An index past the groups falls back to group 0.
    virtual void setEffectFrame(const UInt& _frame)
    {
        if (group >= groups.size())
        {
            group = 0;
            frame = 0;
        }
        if (groups.empty())
            frame = 0;
        else
            frame = _frame < groups[group].size() ? _frame : 0;
        const sFrameEntry entry = current();
        if (entry.visible && hasEntry())
            this->show();
        else
            this->hide();
        _BaseClass::setPosition(Vector2(basePosition.x + entry.offset.x, basePosition.y + entry.offset.y));
        _BaseClass::setDeep(baseDeep + entry.deepOffset);
    }
    virtual UInt getEffectFrame() const { return frame; }
    // A group past the table selects group 0; the current frame is applied again in the new group.
    virtual void setGroup(const UInt g)
    {
        group = g < groups.size() ? g : 0;
        setEffectFrame(frame);
    }
    virtual const UInt& getGroup() const { return group; }

    const std::vector<FRAME_GROUP>& getGroups() const { return groups; }
    const Float& getBaseDeep() const { return baseDeep; }
    const Vector2& getBasePosition() const { return basePosition; }

private:
    Bool hasEntry() const { return group < groups.size() && frame < groups[group].size(); }
    // The current entry, or the missing-entry values: hidden, no offset, no depth offset.
    sFrameEntry current() const
    {
        if (hasEntry())
            return groups[group][frame];
        return sFrameEntry{false, Vector2(), 0};
    }

    UInt group = 0;
    std::vector<FRAME_GROUP> groups;
    UInt frame = 0;
    Float baseDeep = 0;
    Vector2 basePosition;
};
