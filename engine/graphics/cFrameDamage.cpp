/*
 * Records each frame as a header, one byte buffer and a list of items that point into it by
 * offset, and holds the last kept frame to compare with. A frame is built by begin, then setState
 * before the items it governs and addItem for each item; damage compares it with the kept frame,
 * and keep makes it the kept one. damage gives the box around every item that may differ, or
 * nullopt when no box can bound the change.
 */
#include "engine/graphics/cFrameDamage.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Resets the state reference to offset 0 and size 0, so items added before any setState carry no
// state bytes.
void cFrameDamage::sFrame::clear()
{
    header.clear();
    bytes.clear();
    items.clear();
    state = 0;
    stateSize = 0;
}

void cFrameDamage::begin(const void* header, std::size_t size)
{
    // Empties whatever keep swapped into the current frame, so each frame starts with no items or
    // bytes.
    m_current.clear();
    const auto* first = static_cast<const Byte*>(header);
    if (size != 0)
        m_current.header.assign(first, first + size);
}

void cFrameDamage::setState(const void* state, std::size_t size)
{
    // The state bytes are stored once in the shared buffer; each following item records only their
    // offset and size.
    m_current.state = m_current.bytes.size();
    m_current.stateSize = size;
    const auto* first = static_cast<const Byte*>(state);
    if (size != 0)
        m_current.bytes.insert(m_current.bytes.end(), first, first + size);
}

void cFrameDamage::addItem(const void* geometry, std::size_t size, const std::optional<sBox>& box)
{
    sItem item;
    // The item takes the state set last, so setState must come before the items it applies to.
    item.state = m_current.state;
    item.stateSize = m_current.stateSize;
    item.geometry = m_current.bytes.size();
    item.geometrySize = size;
    // An item without a box may touch any pixel; damage cannot bound it unless the same item is
    // found unchanged.
    item.everywhere = !box.has_value();
    if (box)
        item.box = *box;
    const auto* first = static_cast<const Byte*>(geometry);
    if (size != 0)
        m_current.bytes.insert(m_current.bytes.end(), first, first + size);
    m_current.items.push_back(item);
}

Bool cFrameDamage::sameItem(const sFrame& a, const sItem& x, const sFrame& b, const sItem& y)
{
    // Items match by content, not by offset, since the same bytes can lie at different places in
    // the two frames' buffers.
    if (x.everywhere != y.everywhere || x.stateSize != y.stateSize || x.geometrySize != y.geometrySize)
        return false;
    if (x.stateSize != 0 && std::memcmp(a.bytes.data() + x.state, b.bytes.data() + y.state, x.stateSize) != 0)
        return false;
    return x.geometrySize == 0 ||
           std::memcmp(a.bytes.data() + x.geometry, b.bytes.data() + y.geometry, x.geometrySize) == 0;
}

std::optional<cFrameDamage::sBox> cFrameDamage::damage() const
{
    // Without a kept frame, or with a different header, no area can be bounded.
    if (!m_kept_valid || m_current.header != m_kept.header)
        return std::nullopt;
    sBox area;
    Bool any = false;
    // Returns false for an item without a box, which ends the comparison with nullopt; an empty
    // box adds nothing to the area.
    auto include = [&](const sItem& item) -> Bool {
        if (item.everywhere)
            return false;
        if (item.box.isEmpty())
            return true;
        if (!any)
            area = item.box;
        else
        {
            area.left = std::min(area.left, item.box.left);
            area.top = std::min(area.top, item.box.top);
            area.right = std::max(area.right, item.box.right);
            area.bottom = std::max(area.bottom, item.box.bottom);
        }
        any = true;
        return true;
    };
    const std::vector<sItem>& was = m_kept.items;
    const std::vector<sItem>& now = m_current.items;
    // Includes what may differ between was[wasFirst, wasEnd) and now[nowFirst, nowEnd); false when that is anywhere.
    auto compare = [&](std::size_t wasFirst, std::size_t wasEnd, std::size_t nowFirst, std::size_t nowEnd) -> Bool {
        const std::size_t wasCount = wasEnd - wasFirst;
        const std::size_t nowCount = nowEnd - nowFirst;
        // With equal counts items are paired by position; a pair that differs adds both boxes, the
        // old place and the new one.
        if (wasCount == nowCount)
        {
            for (std::size_t i = 0; i < nowCount; ++i)
            {
                const sItem& a = was[wasFirst + i];
                const sItem& b = now[nowFirst + i];
                if (!sameItem(m_kept, a, m_current, b) && (!include(a) || !include(b)))
                    return false;
            }
            return true;
        }
        // With different counts the common prefix and suffix are skipped and every item left
        // between them, in both lists, is included; was A B C against now A X B C leaves only X.
        const std::size_t shorter = std::min(wasCount, nowCount);
        std::size_t start = 0;
        while (start < shorter && sameItem(m_kept, was[wasFirst + start], m_current, now[nowFirst + start]))
            ++start;
        std::size_t end = 0;
        // The suffix count stops at shorter minus start, so no item is counted in both the prefix
        // and the suffix.
        while (end < shorter - start && sameItem(m_kept, was[wasEnd - 1 - end], m_current, now[nowEnd - 1 - end]))
            ++end;
        for (std::size_t i = wasFirst + start; i < wasEnd - end; ++i)
            if (!include(was[i]))
                return false;
        for (std::size_t i = nowFirst + start; i < nowEnd - end; ++i)
            if (!include(now[i]))
                return false;
        return true;
    };
    // Items that may touch any pixel split both lists into runs; where both hold the same such items in the same
    // order, each run is compared with its own, so a change in one run leaves the others' items out of the area.
    std::vector<std::size_t>& wasSplits = m_was_splits;
    // The split lists live in members, so each call reuses their storage.
    std::vector<std::size_t>& nowSplits = m_now_splits;
    wasSplits.clear();
    nowSplits.clear();
    for (std::size_t i = 0; i < was.size(); ++i)
        if (was[i].everywhere)
            wasSplits.push_back(i);
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i].everywhere)
            nowSplits.push_back(i);
    // Runs are paired only when both lists hold as many boxless items and each pair matches;
    // otherwise the lists are compared whole.
    Bool paired = wasSplits.size() == nowSplits.size();
    for (std::size_t k = 0; paired && k < wasSplits.size(); ++k)
        paired = sameItem(m_kept, was[wasSplits[k]], m_current, now[nowSplits[k]]);
    if (!paired)
        return compare(0, was.size(), 0, now.size()) ? std::optional<sBox>(any ? area : sBox{}) : std::nullopt;
    std::size_t wasFirst = 0;
    std::size_t nowFirst = 0;
    for (std::size_t k = 0; k <= wasSplits.size(); ++k)
    {
        const std::size_t wasEnd = k < wasSplits.size() ? wasSplits[k] : was.size();
        const std::size_t nowEnd = k < nowSplits.size() ? nowSplits[k] : now.size();
        if (!compare(wasFirst, wasEnd, nowFirst, nowEnd))
            return std::nullopt;
        // The next runs start after the boxless items, which matched each other and add nothing.
        wasFirst = wasEnd + 1;
        nowFirst = nowEnd + 1;
    }
    // A default box when no item with a box was included.
    return any ? area : sBox{};
}

void cFrameDamage::keep()
{
    // The two frames trade places, so a steady run of frames reuses their memory.
    std::swap(m_current, m_kept);
    // From here on damage has a frame to compare the next one with.
    m_kept_valid = true;
}
