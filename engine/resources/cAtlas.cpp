#include "engine/resources/cAtlas.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/decode/decodeImage.h"
#include "engine/graphics/decode/decodeOtherImage.h"
#include "engine/graphics/decode/sDecodedImage.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/readResourceFile.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <iterator>

using namespace Platform;

namespace
{

Bool isWebAddress(const String& name)
{
    return name.rfind("http://", 0) == 0 || name.rfind("https://", 0) == 0;
}

void countMemory(UInt bytes, Bool add)
{
    // Nothing is counted while there is no renderer.
    if (auto* graphics = cGraphics::getInstance())
    {
        if (add)
            graphics->addTextureMemory(bytes);
        else
            graphics->subtractTextureMemory(bytes);
    }
}

} // namespace

cAtlas::cAtlas(const String& name) : cResource(name)
{
    Engine::guard("cAtlas::cAtlas(const String& _name)", [&] { load(name); });
}

cAtlas::cAtlas(const void* source, ULong sourceSize, const String& name) : cResource(name)
{
    Engine::guard("cAtlas::cAtlas(const void* _source, ULONG _source_size, const String& _name)",
                  [&] { loadFromMemory(source, sourceSize); });
}

cAtlas::~cAtlas() noexcept(false)
{
    Engine::guard("cAtlas::~cAtlas()", [&] {
        if (m_texture != nullptr)
        {
            countMemory(m_memory_size, false);
            m_texture->release();
            m_texture = nullptr;
        }
    });
}

void cAtlas::readFrames(const iXML& document, String& textureName, FRAME_MAP& frames)
{
    textureName = toString(document[u"texture"]);
    for (UInt i = 0; i < document.getNodeCount(); ++i)
    {
        iXML* child = nullptr;
        if (!document.get(i, child, nullptr) || child == nullptr)
            continue;
        String id;
        id = toString((*child)[u"id"]);
        Rect rect;
        fromWString((*child)[u"rect"], rect);
        Vector2 sourceSize;
        fromWString((*child)[u"source_size"], sourceSize);
        Vector2 sourceOffset;
        fromWString((*child)[u"source_offset"], sourceOffset);
        // The description gives the last column and row; the frame keeps one past them.
        sAtlasFrame frame;
        frame.left = rect.left;
        frame.top = rect.top;
        frame.right = rect.right + 1;
        frame.bottom = rect.bottom + 1;
        frame.sourceWidth = sourceSize.x;
        frame.sourceHeight = sourceSize.y;
        frame.offsetX = sourceOffset.x;
        frame.offsetY = sourceOffset.y;
        frame.trimRight = sourceSize.x - sourceOffset.x - (rect.right - rect.left) - 1;
        frame.trimBottom = sourceSize.y - sourceOffset.y - (rect.bottom - rect.top) - 1;
        frames[cResourceManager::toKey(id)] = frame;
    }
}

void cAtlas::load(const String& name)
{
    Engine::guard("void cAtlas::load(const String& _name)", [&] {
        m_madeOnFirstUse = false;
        const std::size_t dot = name.rfind('.');
        const String extension = dot == String::npos ? String() : name.substr(dot + 1);
        if (extension == "atlas")
        {
            auto* cache = cResourceManager::getInstance();
            if (cache == nullptr)
                throw "No resource cache to read " + name;
            // The suffix keeps the document's cache key apart from the atlas's own.
            if (iXML* document = cache->getXML(name + ">xml_atlas"))
            {
                m_has_document = true;
                readFrames(*document, m_texture_name, m_frames);
                document->release();
            }
        }
        else
        {
            const std::size_t cut = name.rfind(">null_atlas");
            m_texture_name = cut == String::npos ? name : name.substr(0, cut);
        }
        const std::vector<Byte> bytes = readResourceFile(m_texture_name);
        if (measureForFirstUse(bytes))
            return;
        try
        {
            createTexture(bytes, true);
        }
        catch (const Engine::cTrace& failure)
        {
            // The decoders see bytes, not files: the report names the file first.
            throw Engine::cTrace("File \"" + m_texture_name + "\" cannot be read: " + failure);
        }
        m_resident = true;
    });
}

void cAtlas::loadFromMemory(const void* source, ULong sourceSize)
{
    Engine::guard("void cAtlas::loadFromMemory(const void* _source, ULONG _source_size)", [&] {
        m_texture_name = getName();
        const Byte* bytes = static_cast<const Byte*>(source);
        createTexture(std::vector<Byte>(bytes, bytes + sourceSize), true);
        m_resident = true;
    });
}

void cAtlas::createTexture(const std::vector<Byte>& bytes, Bool measure)
{
    auto* resources = iGraphicsResources::getInstance();
    if (resources == nullptr)
    {
        // Without a renderer the image is only measured, so that frames and coordinates still come out right.
        if (measure)
        {
            std::optional<sDecodedImage> image = decodeImage(bytes);
            if (!image)
                image = decodeOtherImage(bytes);
            m_image_width = m_texture_width = image->width;
            m_image_height = m_texture_height = image->height;
            m_u_scale = m_v_scale = 1.0f;
            m_memory_size = m_image_width * m_image_height * 4;
        }
        return;
    }
    // A texture still held (an update without a preUpdate before it) is replaced, not leaked and counted twice.
    if (m_texture != nullptr)
    {
        countMemory(m_memory_size, false);
        m_texture->release();
        m_texture = nullptr;
    }
    sImageInfo information;
    iDeviceTexture* texture = nullptr;
    const ULong size = static_cast<ULong>(bytes.size());
    resources->getResource(bytes.data(), size, texture, RLT_MANAGED, &information, 0, 0);
    if (measure)
    {
        sSurfaceDesc desc;
        texture->getLevelDesc(0, desc);
        m_image_width = information.width;
        m_image_height = information.height;
        m_texture_width = desc.width;
        m_texture_height = desc.height;
        m_u_scale = static_cast<Float>(m_image_width) / static_cast<Float>(m_texture_width);
        m_v_scale = static_cast<Float>(m_image_height) / static_cast<Float>(m_texture_height);
        // The decoded image's size, not the device texture's.
        m_memory_size = m_image_width * m_image_height * 4;
    }
    m_texture = texture;
    countMemory(m_memory_size, true);
}

Bool cAtlas::measureForFirstUse(const std::vector<Byte>& bytes)
{
    auto* cache = cResourceManager::getInstance();
    if (cache == nullptr || !cache->getImagesOnFirstUse() || iGraphicsResources::getInstance() == nullptr ||
        m_texture != nullptr)
        return false;
    // A PNG names its size in its first chunk: the signature, the chunk's length 13 and type "IHDR", then the width
    // and the height, big-endian. Any other start is decoded at once, as without the setting.
    static constexpr Byte header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    constexpr std::size_t sizeEnd = sizeof header + 8;
    if (bytes.size() < sizeEnd || !std::equal(std::begin(header), std::end(header), bytes.begin()))
        return false;
    const auto bigEndian = [&](std::size_t at) {
        return UInt{bytes[at]} << 24 | UInt{bytes[at + 1]} << 16 | UInt{bytes[at + 2]} << 8 | UInt{bytes[at + 3]};
    };
    const UInt width = bigEndian(sizeof header), height = bigEndian(sizeof header + 4);
    // Sizes the decoder would refuse are left to it, at once.
    if (!isAcceptableImageSize(width, height))
        return false;
    // The device makes textures of the image's size; the texture's own size is taken again when it is made.
    m_image_width = m_texture_width = width;
    m_image_height = m_texture_height = height;
    m_u_scale = m_v_scale = 1.0f;
    m_memory_size = width * height * 4;
    m_resident = false;
    m_madeOnFirstUse = true;
    return true;
}

void cAtlas::makeOnFirstUse() const
{
    auto* self = const_cast<cAtlas*>(this);
    self->m_madeOnFirstUse = false;
    Engine::guard("void cAtlas::makeOnFirstUse()", [&] {
        try
        {
            self->createTexture(readResourceFile(m_texture_name), true);
        }
        catch (const Engine::cTrace& failure)
        {
            throw Engine::cTrace("File \"" + m_texture_name + "\" cannot be read: " + failure);
        }
        self->m_resident = true;
    });
}

void cAtlas::preUpdate()
{
    Engine::guard("void cAtlas::preUpdate()", [&] {
        if (m_texture == nullptr)
            return;
        countMemory(m_memory_size, false);
        m_memory_size = 0;
        m_texture->release();
        m_texture = nullptr;
    });
}

void cAtlas::update()
{
    Engine::guard("void cAtlas::update()", [&] { load(getName()); });
}

void cAtlas::unloadTexture()
{
    Engine::guard("void cAtlas::unloadTexture()", [&] {
        // An image that came from memory has no file to come back from, so it stays.
        if (isWebAddress(m_texture_name) || m_texture_name.empty() || !m_resident || m_texture == nullptr)
            return;
        m_texture->release();
        m_texture = nullptr;
        m_resident = false;
        countMemory(m_memory_size, false);
        sysLog(m_texture_name + " released");
    });
}

void cAtlas::reloadTexture()
{
    Engine::guard("void cAtlas::reloadTexture()", [&] {
        if (isWebAddress(m_texture_name) || m_resident)
            return;
        // An atlas still waiting for its first use is measured by its header only: the texture's size is taken now.
        const Bool measure = m_madeOnFirstUse;
        m_madeOnFirstUse = false;
        createTexture(readResourceFile(m_texture_name), measure);
        m_resident = true;
        sysLog(m_texture_name + " loaded");
    });
}

sAtlasFrame cAtlas::wholeImageFrame() const
{
    const Float width = static_cast<Float>(m_image_width), height = static_cast<Float>(m_image_height);
    return sAtlasFrame{0, 0, width - 1, height - 1, width, height, 0, 0, 0, 0};
}

Bool getAtlasFrame(const String& frameName, const cAtlas* atlas, sAtlasFrame& out)
{
    if (atlas == nullptr)
        return false;
    if (atlas->getFrames().empty())
    {
        out = atlas->wholeImageFrame();
        return true;
    }
    auto found = atlas->getFrames().find(cResourceManager::toKey(frameName));
    if (found == atlas->getFrames().end())
        return false;
    out = found->second;
    return true;
}
