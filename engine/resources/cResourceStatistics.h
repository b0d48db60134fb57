#pragma once
// The statistics report of the resource cache: the atlases by texture size with their memory, and the counts of
// textures, meshes (with their vertices and bones), fonts, sounds and XML documents. Written to a file as UTF-16
// little-endian text without a mark, or entry by entry to the log "syslog".
#include "engine/core/Types.h"

#include <vector>

class cResourceManager;
class iFile;
class iResource;

class cResourceStatistics
{
public:
    // What the report says of one atlas: its name and its texture's size and memory in bytes.
    struct sAtlas
    {
        String name;
        UInt width = 0;
        UInt height = 0;
        UInt memory = 0;
    };

    // Takes the figures from the cached resources in one walk.
    void collect(const cResourceManager& cache);
    // One piece of the report and the line break written after it to a file.
    struct sBlock
    {
        WString text;
        WString lineBreak;
    };
    // The blocks of the report in their order: the title, one per atlas (sorted by descending texture area first),
    // the atlas total, the textures, the meshes, and the fonts, sounds and documents.
    std::vector<sBlock> blocks();
    // Writes the blocks to the file with their line breaks, or without a file each as one "syslog" entry.
    void write(iFile* file);

    std::vector<sAtlas> atlases;
    UInt textures = 0;
    UInt meshes = 0;
    UInt fonts = 0;
    UInt sounds = 0;
    UInt documents = 0;
    // Vertices of the meshes that are not skinned, vertices of the skinned ones, bones of the skinned ones.
    UInt vertices = 0;
    UInt animatedVertices = 0;
    UInt bones = 0;

private:
    // Lists an atlas once.
    void addAtlas(const iResource* atlas);
    std::vector<const iResource*> m_listed;
};
