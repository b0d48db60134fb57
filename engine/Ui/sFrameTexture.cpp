/*
 * Computes the texture rectangle for one animation frame of a control. When the control's current
 * texture lies on an atlas with a document and the frame's picture lies on an atlas, the picture's
 * atlas frame is scaled into 0-to-1 coordinates. Otherwise the frame picks one cell of an
 * anim_columns by anim_rows grid. Width and height are taken before getInverceX or getInverceY
 * swap the edges, so they keep the unmirrored extent.
 */
#include "engine/Ui/sFrameTexture.h"

#include "engine/Ui/cControl.h"
#include "engine/resources/cTexture.h"

#include <algorithm>
#include <utility>

sFrameTexture sFrameTexture::of(const cControl& control, UInt frame)
{
    sFrameTexture result;
    const cTexture* current = control.getCurrentTexture();
    const cAtlas* atlas = current != nullptr ? current->getAtlas() : nullptr;
    const cTexture* picture = control.getFrameTexture(frame);
    const cAtlas* pictureAtlas = picture != nullptr ? picture->getAtlas() : nullptr;
    if (atlas != nullptr && atlas->hasDocument() && pictureAtlas != nullptr)
    {
        result.atlasFrame = true;
        result.frame = picture->getFrame();
        // An image one pixel wide or high would divide by zero.
        const Float w = std::max(1.0f, static_cast<Float>(pictureAtlas->getImageWidth()) - 1);
        const Float h = std::max(1.0f, static_cast<Float>(pictureAtlas->getImageHeight()) - 1);
        result.left = result.frame.left / w;
        result.top = result.frame.top / h;
        result.right = result.frame.right / w;
        result.bottom = result.frame.bottom / h;
    }
    else
    {
        // A column or row count of zero is treated as one. For example, 4 columns, 2 rows and
        // frame 5 give column 1 and row 1, so left 0.25, right 0.5, top 0.5 and bottom 1.
        const UInt columns = std::max<UInt>(control.anim_columns, 1);
        const UInt rows = std::max<UInt>(control.anim_rows, 1);
        const UInt column = frame % columns, row = frame / columns;
        result.left = static_cast<Float>(column) / static_cast<Float>(columns);
        result.right = static_cast<Float>(column + 1) / static_cast<Float>(columns);
        result.top = static_cast<Float>(row) / static_cast<Float>(rows);
        result.bottom = static_cast<Float>(row + 1) / static_cast<Float>(rows);
    }
    result.width = result.right - result.left;
    result.height = result.bottom - result.top;
    if (control.getInverceX())
        std::swap(result.left, result.right);
    if (control.getInverceY())
        std::swap(result.top, result.bottom);
    return result;
}
