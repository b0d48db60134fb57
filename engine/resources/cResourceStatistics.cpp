/*
 * Builds the resource report in two steps: collect walks the cache once, counting resources by
 * type and listing each atlas a single time, then blocks sorts those atlases in place and turns
 * every figure into text. write sends the blocks either to a file, encoded as UTF-16
 * little-endian, or one by one to "syslog". collect has to run before blocks or write, or the
 * report shows only zeros.
 */
#include "engine/resources/cResourceStatistics.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/files/iFile.h"
#include "engine/graphics/iMesh.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/text/conversions.h"

#include <algorithm>

namespace
{

// Decimal text of the value, converted to the report's wide string type.
WString number(std::uint64_t value)
{
    return toWString(std::to_string(value));
}

} // namespace

void cResourceStatistics::addAtlas(const iResource* atlas)
{
    // Atlases are matched by pointer with a linear search. An atlas reached both as a cached
    // resource and through one of its textures is therefore listed only once.
    if (std::find(m_listed.begin(), m_listed.end(), atlas) != m_listed.end())
        return;
    m_listed.push_back(atlas);
    // A resource that is not a cAtlas still gets listed, but with a size and memory of 0.
    sAtlas entry{atlas->getName(), 0, 0, 0};
    // The size of the device texture and the memory the atlas counts for it.
    if (const auto* texture = dynamic_cast<const cAtlas*>(atlas))
    {
        entry.width = texture->getTextureWidth();
        entry.height = texture->getTextureHeight();
        entry.memory = texture->getMemorySize();
    }
    atlases.push_back(entry);
}

void cResourceStatistics::collect(const cResourceManager& cache)
{
    for (const auto& [path, resource] : cache.getResources())
    {
        switch (resource->getType())
        {
        case RT_ATLAS:
            addAtlas(resource);
            break;
        case RT_TEXTURE:
            // Every texture is counted, including a remote one that holds no atlas.
            ++textures;
            // The atlas of a frame of a description is listed too, whether or not the cache still holds it.
            if (const auto* texture = dynamic_cast<const cTexture*>(resource))
                if (const cAtlas* atlas = texture->getAtlas(); atlas != nullptr && atlas->hasDocument())
                    addAtlas(atlas);
            break;
        case RT_MESH:
            ++meshes;
            if (auto* mesh = dynamic_cast<iMesh*>(resource))
            {
                // A mesh that has bone matrices counts as skinned. For example, a mesh of 300
                // vertices with 20 matrices adds 300 to animatedVertices and 20 to bones.
                if (std::vector<Platform::sMatrix>* boneMatrices = mesh->getBoneMatrices())
                {
                    animatedVertices += mesh->getVerticesCount();
                    bones += static_cast<UInt>(boneMatrices->size());
                }
                else
                    vertices += mesh->getVerticesCount();
            }
            break;
        case RT_FONT:
            ++fonts;
            break;
        case RT_SOUND:
            ++sounds;
            break;
        case RT_XML:
            ++documents;
            break;
        // Shaders, animations and unknown types appear in no count.
        default:
            break;
        }
    }
}

std::vector<cResourceStatistics::sBlock> cResourceStatistics::blocks()
{
    // The areas are multiplied in 64 bits, so 65536x65536 does not overflow. The stable sort keeps
    // path order among atlases of equal area.
    std::stable_sort(atlases.begin(), atlases.end(), [](const sAtlas& a, const sAtlas& b) {
        return std::uint64_t(a.width) * a.height > std::uint64_t(b.width) * b.height;
    });
    std::vector<sBlock> result;
    result.push_back({u"=============== ATLAS LIST", u"\r\n"});
    std::uint64_t memory = 0;
    for (const sAtlas& atlas : atlases)
    {
        WString line = u" " + number(atlas.width) + u"x" + number(atlas.height);
        // Short sizes get a second tab so that the names line up.
        if (line.size() <= 7)
            line += u"\t";
        // Kilobytes are truncated, so 1500 bytes shows as 1 KiB; the total line keeps bytes.
        line += u"\t" + toWString(atlas.name) + u" (" + number(atlas.memory / 1024) + u" KiB)";
        result.push_back({line, u"\r\n"});
        memory += atlas.memory;
    }
    result.push_back({u"Atlas count = " + number(atlases.size()) + u", memory = " + number(memory), u"\r\n\r\n"});
    result.push_back({u"Texture count = " + number(textures), u"\r\n\r\n"});
    result.push_back({u"Mesh count = " + number(meshes) + u", vertex_count=" + number(vertices) +
                          u", anim_vertex_count=" + number(animatedVertices) + u", bone_count=" + number(bones),
                      u"\r\n\r\n"});
    // The final block has an empty break, so a file ends right after "Done.".
    result.push_back({u"Font count = " + number(fonts) + u"\r\nSound count = " + number(sounds) + u"\r\nXml count = " +
                          number(documents) + u"\r\nDone.",
                      u""});
    return result;
}

void cResourceStatistics::write(iFile* file)
{
    for (const sBlock& block : blocks())
    {
        // Without a file, the text goes to the log without its line break.
        if (file == nullptr)
        {
            sysLog(toString(block.text));
            continue;
        }
        WString text = block.text + block.lineBreak;
        std::vector<Byte> bytes;
        bytes.reserve(text.size() * 2);
        // Each UTF-16 unit is written low byte first, with no byte-order mark; 'A' (0x0041)
        // becomes 0x41, 0x00.
        for (char16_t unit : text)
        {
            bytes.push_back(static_cast<Byte>(unit & 0xFF));
            bytes.push_back(static_cast<Byte>(unit >> 8));
        }
        file->write(bytes.data(), static_cast<ULong>(bytes.size()));
    }
}
