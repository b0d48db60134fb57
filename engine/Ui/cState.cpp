/*
 * Keeps a control's look as reference-counted resources: the copy constructor, assignment and
 * destructor add or release one reference per kept texture, mesh and animation. loadXML resolves
 * the node's names through the resource cache and asks only for files the file manager reports. It
 * then repairs frame settings that would leave no frame, and loads the pictures either as one
 * texture or as a numbered series. The helpers check that a file exists before loading, so a
 * missing file gives null and a log line instead of a failed load.
 */
#include "engine/Ui/cState.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <cmath>

namespace
{

template <class T> void readAttribute(iXML* xml, const char16_t* name, T& value)
{
    fromWString((*xml)[name], value);
}

// Whether a picture of the name can be asked of the cache without it failing on a missing file: the file (the
// atlas part of "sheet.atlas:frame") is indexed, or the cache holds the texture already. Web addresses load
// nothing and never fail.
Bool pictureExists(const String& name)
{
    if (name.find("://") != String::npos)
        return true;
    // A texture already in the cache is served without a file check.
    if (auto* cache = cResourceManager::getInstance(); cache != nullptr && cache->getLoadedResource(name) != nullptr)
        return true;
    auto* files = cFileManager::getInstance();
    if (files == nullptr)
        return false;
    // For "ui/sheet.atlas:button", only "ui/sheet.atlas" is looked up in the file index.
    const std::size_t colon = name.rfind(':');
    return files->isExist(colon == String::npos ? name : name.substr(0, colon));
}

// The texture of the name with one reference, or null when its file is missing.
cTexture* findTexture(const String& name)
{
    auto* cache = cResourceManager::getInstance();
    if (cache == nullptr || !pictureExists(name))
        return nullptr;
    return cache->getTexture(name);
}

// The mesh or animation of the name with one reference; a missing file logs a line and loads nothing.
iResource* findModel(const String& name, const char* kind)
{
    auto* cache = cResourceManager::getInstance();
    auto* files = cFileManager::getInstance();
    if (cache == nullptr || files == nullptr || !files->isExist(name))
    {
        sysLog("[cState::loadXML] " + String(kind) + " \"" + name + "\" not found");
        return nullptr;
    }
    // Any kind other than "mesh" loads an animation.
    return String(kind) == "mesh" ? cache->getMesh(name) : cache->getAnimation(name);
}

Bool floatsDiffer(Float a, Float b)
{
    // A value that is not a number differs from everything.
    return !(a == b);
}

} // namespace

cState::cState(const cState& source)
    : anim_length(source.anim_length), frames_count(source.frames_count), frames_offset(source.frames_offset),
      anim_columns(source.anim_columns), anim_rows(source.anim_rows), PlayAnimation(source.PlayAnimation),
      anim_inverce(source.anim_inverce), anim_loop(source.anim_loop), m_animation(source.m_animation),
      m_mesh(source.m_mesh), m_pictures(source.m_pictures)
{
    // The copy shares the source's resource pointers, so each pointer gets one more reference for
    // the copy's destructor to release.
    if (m_animation != nullptr)
        m_animation->addRef();
    if (m_mesh != nullptr)
        m_mesh->addRef();
    for (cTexture* picture : m_pictures)
        picture->addRef();
}

cState& cState::operator=(const cState& source)
{
    return Engine::guard("cState& cState::operator=(const cState& _state)", [&]() -> cState& {
        // Without this check, clearPictures would empty the source's own vector before its
        // pictures could be added again.
        if (&source == this)
            return *this;
        clearPictures();
        for (cTexture* picture : source.m_pictures)
        {
            picture->addRef();
            m_pictures.push_back(picture);
        }
        // The virtual setters run here, so a subclass override sees the assignment. setMesh adds
        // the new reference before releasing the old one, so assigning the same mesh keeps its
        // count.
        setMesh(source.m_mesh);
        if (source.m_animation != m_animation)
            setAnimation(source.m_animation);
        anim_columns = source.anim_columns;
        anim_rows = source.anim_rows;
        frames_count = source.frames_count;
        anim_length = source.anim_length;
        anim_loop = source.anim_loop;
        PlayAnimation = source.PlayAnimation;
        frames_offset = source.frames_offset;
        anim_inverce = source.anim_inverce;
        return *this;
    });
}

cState::~cState() noexcept(false)
{
    Engine::guard("cState::~cState()", [&] {
        clearPictures();
        replaceAnimation(nullptr);
        replaceMesh(nullptr);
    });
}

Bool cState::operator!=(const cState& other) const
{
    // Pictures are compared by pointer and by order. An anim_length that is not a number makes a
    // state differ even from itself.
    return m_animation != other.m_animation || m_mesh != other.m_mesh || anim_columns != other.anim_columns ||
           anim_rows != other.anim_rows || frames_count != other.frames_count ||
           floatsDiffer(anim_length, other.anim_length) || anim_loop != other.anim_loop ||
           PlayAnimation != other.PlayAnimation || frames_offset != other.frames_offset ||
           anim_inverce != other.anim_inverce || m_pictures != other.m_pictures;
}

cTexture* cState::getFrameTexture(UInt n) const
{
    if (m_pictures.empty())
        return nullptr;
    // With three pictures, n = 5 gives the first picture.
    return n < m_pictures.size() ? m_pictures[n] : m_pictures.front();
}

void cState::replaceMesh(iResource* mesh)
{
    // The caller's reference passes to the state, and the old pointer is released only after the
    // new one is stored.
    iResource* old = m_mesh;
    m_mesh = mesh;
    if (old != nullptr)
        old->release();
}

void cState::replaceAnimation(iResource* animation)
{
    iResource* old = m_animation;
    m_animation = animation;
    if (old != nullptr)
        old->release();
}

void cState::setMesh(iResource* mesh)
{
    Engine::guard("void cState::setMesh(iResource* _mesh)", [&] {
        if (mesh != nullptr)
            mesh->addRef();
        replaceMesh(mesh);
    });
}

void cState::setAnimation(iResource* animation)
{
    Engine::guard("void cState::setAnimation(iResource* _animation)", [&] {
        if (animation != nullptr)
            animation->addRef();
        replaceAnimation(animation);
    });
}

void cState::clearPictures()
{
    std::vector<cTexture*> pictures;
    // Swapping first leaves m_pictures empty before the first release, so the state never lists a
    // released texture.
    pictures.swap(m_pictures);
    for (cTexture* picture : pictures)
        picture->release();
}

cTexture* cState::findPicture(const String& name)
{
    return findTexture(name);
}

void cState::addPicture(cTexture* picture)
{
    if (picture == nullptr)
        return;
    picture->addRef();
    m_pictures.push_back(picture);
}

void cState::setPicture(const String& name)
{
    Engine::guard("void cState::setPicture(const String& _name)", [&] {
        clearPictures();
        loadPictures(name);
    });
}

void cState::loadPictures(const String& name)
{
    // Appends to m_pictures; every caller clears them first.
    if (name.empty())
        return;
    cTexture* texture = findTexture(name);
    if (texture != nullptr && texture->isFrameFound())
    {
        // The reference taken by findTexture is the one the state keeps.
        m_pictures.push_back(texture);
        return;
    }
    // A texture whose frame is not found is not kept.
    if (texture != nullptr)
        texture->release();
    // For "ui/coin.png" the series is "ui/coin#0.png", "ui/coin#1.png" and so on, ending at the
    // first missing or frame-less picture. A name without a dot has no series.
    const std::size_t dot = name.rfind('.');
    if (dot != String::npos)
    {
        const String base = name.substr(0, dot);
        const String extension = name.substr(dot);
        for (Int n = 0;; ++n)
        {
            cTexture* numbered = findTexture(base + "#" + toString(n) + extension);
            if (numbered == nullptr)
                break;
            if (!numbered->isFrameFound())
            {
                numbered->release();
                break;
            }
            m_pictures.push_back(numbered);
        }
    }
    if (m_pictures.empty())
        sysLog("[cState::loadXML] picture \"" + name + "\" not found: the state has no pictures");
}

void cState::loadXML(iXML* xml)
{
    Engine::guard("void cState::loadXML(iXML* _xml_doc)", [&] {
        if (xml == nullptr)
            return;
        clearPictures();
        const String picture = toString((*xml)[u"Picture"]);
        const String mesh = toString((*xml)[u"Mesh"]);
        const String animation = toString((*xml)[u"Animation"]);
        // replaceMesh hands over findModel's reference without adding another. A node without the
        // attribute releases the held mesh.
        replaceMesh(mesh.empty() ? nullptr : findModel(mesh, "mesh"));
        replaceAnimation(animation.empty() ? nullptr : findModel(animation, "animation"));

        readAttribute(xml, u"anim_length", anim_length);
        readAttribute(xml, u"PlayAnimation", PlayAnimation);
        readAttribute(xml, u"frames_count", frames_count);
        readAttribute(xml, u"frames_offset", frames_offset);
        readAttribute(xml, u"anim_loop", anim_loop);
        readAttribute(xml, u"anim_inverce", anim_inverce);
        readAttribute(xml, u"anim_columns", anim_columns);
        readAttribute(xml, u"anim_rows", anim_rows);
        // A grid or a frame count of 0 would leave no frame to show and divide by zero when drawing.
        for (auto [key, value] : {std::pair{"anim_columns", &anim_columns}, std::pair{"anim_rows", &anim_rows}})
            if (*value == 0)
            {
                // Both grid sides are fixed before frames_count is capped by their product.
                sysLog("[cState::loadXML] \"" + String(key) + "\" 0 in \"" + picture + "\" taken as 1");
                *value = 1;
            }
        // A value that is not a number fails the comparison and an infinity fails isfinite, so
        // either becomes 1.
        if (!(anim_length > 0) || !std::isfinite(anim_length))
        {
            sysLog("[cState::loadXML] \"anim_length\" not positive in \"" + picture + "\" taken as 1");
            anim_length = 1;
        }
        // The cap applies once the grid is at least 1 by 1: a 4 by 2 grid with frames_count 10
        // gives 8.
        if (frames_count > anim_columns * anim_rows)
            frames_count = anim_columns * anim_rows;
        if (frames_count == 0)
        {
            sysLog("[cState::loadXML] \"frames_count\" 0 in \"" + picture + "\" taken as 1");
            frames_count = 1;
        }
        loadPictures(picture);
    });
}
