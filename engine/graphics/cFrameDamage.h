#pragma once
// Where two frames may draw different pixels: the renderer lists what a frame draws, in drawing order, as items
// (a triangle, or a chunk's whole geometry, with the state it is drawn with and the box of pixels it can touch), and
// asks for the rectangle outside which the kept frame and the new one draw the same picture. Owned by the renderer;
// it knows nothing of devices or of what the state bytes mean.
#include "engine/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class cFrameDamage
{
public:
    // Pixels of the back buffer: left and top included, right and bottom not.
    struct sBox
    {
        Int left = 0;
        Int top = 0;
        Int right = 0;
        Int bottom = 0;
        Bool isEmpty() const { return right <= left || bottom <= top; }
        bool operator==(const sBox&) const = default;
    };

    // Starts the list of a new frame. What holds for the whole frame (screen, transforms, background) goes in as
    // its header: frames of different headers differ everywhere.
    void begin(const void* header, std::size_t size);
    // The state the items after it are drawn with, until the next call.
    void setState(const void* state, std::size_t size);
    // An item: the bytes it is drawn from and the pixels it may touch; no box for an item that may touch any pixel
    // (one whose place cannot be told, or a change of state every later item depends on, such as a stencil clear).
    void addItem(const void* geometry, std::size_t size, const std::optional<sBox>& box);
    // The rectangle holding every pixel where the frame listed since begin may differ from the kept one: empty
    // when both draw the same picture, none when they may differ anywhere (or no frame is kept).
    //
    // Each pixel shows what the items that touch it, in order, make of it. Where the lists pair up item by item
    // (as many items), only the pixels of pairs that differ can change; otherwise only those of the items between
    // the longest common start and end of the two lists can. Items of any place that both lists hold alike cut them
    // into runs compared one by one.
    std::optional<sBox> damage() const;
    // The frame listed since begin becomes the one later frames are compared with.
    void keep();
    void forget() { m_kept_valid = false; }

private:
    struct sItem
    {
        std::size_t state = 0;
        std::size_t stateSize = 0;
        std::size_t geometry = 0;
        std::size_t geometrySize = 0;
        sBox box;
        Bool everywhere = false;
    };
    struct sFrame
    {
        std::vector<Byte> header;
        std::vector<Byte> bytes;
        std::vector<sItem> items;
        std::size_t state = 0;
        std::size_t stateSize = 0;
        void clear();
    };
    static Bool sameItem(const sFrame& a, const sItem& x, const sFrame& b, const sItem& y);

    // The places of the items of any place, kept to reuse their memory.
    mutable std::vector<std::size_t> m_was_splits;
    mutable std::vector<std::size_t> m_now_splits;
    sFrame m_current;
    sFrame m_kept;
    Bool m_kept_valid = false;
};
