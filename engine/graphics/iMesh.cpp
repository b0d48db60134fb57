/*
 * Makes a mesh resource from a mesh file. The named overload loads the bytes through the resource
 * file reader and passes them to the span overload. That overload checks the leading section code,
 * reads the vertex format and builds the mesh class for it. Every failure is thrown as a string
 * from inside the engine guard.
 */
#include "engine/graphics/iMesh.h"

#include "engine/core/Guard.h"
#include "engine/graphics/cAniMesh.h"
#include "engine/resources/cBinaryReader.h"
#include "engine/resources/readResourceFile.h"

iMesh* iMesh::create(const String& name)
{
    return Engine::guard("static iMesh* iMesh::create(const String& _name)", [&] {
        std::vector<Byte> bytes = readResourceFile(name);
        return create(name, bytes);
    });
}

iMesh* iMesh::create(const String& name, std::span<const Byte> source)
{
    return Engine::guard("static iMesh* iMesh::create(const String& _name)", [&]() -> iMesh* {
        cBinaryReader reader(source);
        // The code and the format are read only when both are there.
        if (!reader.fits(8) || reader.readUInt() != cBinaryReader::sectionCode)
            throw "Invalid mesh format. File:" + name;
        // The format is read only to pick a class. The chosen class gets the whole file, code and
        // format included, not just the bytes after them.
        const UInt format = reader.readUInt();
        const char* bytes = reinterpret_cast<const char*>(source.data());
        const ULong size = static_cast<ULong>(source.size());
        switch (format)
        {
        case sMeshData::litTexturedFormat:
            return new cMesh<sMeshData::litTexturedFormat>(name, bytes, size);
        case sMeshData::normalFormat:
            return new cMesh<sMeshData::normalFormat>(name, bytes, size);
        case sMeshData::texturedFormat:
            return new cMesh<sMeshData::texturedFormat>(name, bytes, size);
        case sMeshData::skinnedFormat:
            // Only the skinned format builds the animated class. The other three formats share one
            // template, instanced per format.
            return new cAniMesh<sMeshData::skinnedFormat>(name, bytes, size);
        default:
            throw "Undefined vertex format. Resource:" + name;
        }
    });
}
