#pragma once
// What a control looks like apart from where it is: its pictures (one texture per frame, or one texture with a
// grid of frames), an optional mesh with its skeletal animation, and the settings of its frame animation. Holds
// one reference on every resource it keeps; game code also keeps stand-alone states to switch a control's look.
#include "engine/core/Types.h"

#include <vector>

class iXML;
class iResource;
class cTexture;

class cState
{
public:
    cState() = default;
    cState(const cState& source);
    cState& operator=(const cState& source);
    virtual ~cState() noexcept(false);

    // Replaces the pictures, the mesh and the animation by those the node names (none when it names none) and
    // reads the frame settings that it holds.
    virtual void loadXML(iXML* xml);
    virtual cTexture* getCurrentTexture() const { return getFrameTexture(0); }
    // Picture n; the first picture when there are fewer; null without pictures.
    virtual cTexture* getFrameTexture(UInt n) const;
    // Keeps the resource with one more reference (or none), releasing the one held.
    virtual void setMesh(iResource* mesh);
    virtual void setAnimation(iResource* animation);

    Bool operator!=(const cState& other) const;
    void clearPictures();
    // Appends a picture with one more reference.
    void addPicture(cTexture* picture);
    // The texture of the name from the cache with one reference, or null when its file is missing.
    static cTexture* findPicture(const String& name);
    // The pictures of the name: the texture itself, else the numbered series "base#0.ext", "base#1.ext", ...
    void setPicture(const String& name);

    iResource* getMesh() const { return m_mesh; }
    iResource* getAnimation() const { return m_animation; }
    const std::vector<cTexture*>& getPictures() const { return m_pictures; }

    // The frame animation: its length in the unit of the control's animation position, the number of frames,
    // the offset added to a frame before its picture or grid cell is chosen, the grid of frames in one picture,
    // whether a picture plays it by itself, backward, and whether it wraps at its ends.
    Float anim_length = 1;
    UInt frames_count = 1;
    UInt frames_offset = 0;
    UInt anim_columns = 1;
    UInt anim_rows = 1;
    Bool PlayAnimation = false;
    Bool anim_inverce = false;
    Bool anim_loop = true;

protected:
    // The held references, replaced without the virtual setters (loading always replaces them).
    void replaceMesh(iResource* mesh);
    void replaceAnimation(iResource* animation);

private:
    void loadPictures(const String& name);

    iResource* m_animation = nullptr;
    iResource* m_mesh = nullptr;
    std::vector<cTexture*> m_pictures;
};
