#pragma once
// The resource log: the paths and types of the cached resources written as a UTF-16 XML file into the user
// folder, and the resources such a file lists loaded back. Also loads any resource through the getter of its type,
// which preloading uses. Works on the cache through its public operations only.
#include "engine/resources/iResource.h"

class cResourceManager;
class iXML;

class cResourceLog
{
public:
    // The log text: the XML header, "<ResourceLog>", one Tag line per cached resource that is not an atlas in path
    // order, "</ResourceLog>" (no line end after it). Paths are written byte for byte, unescaped.
    static WString text(const cResourceManager& cache);
    // Writes the text to the user-folder file of the path (its key), UTF-16 little-endian without a mark.
    static void write(const cResourceManager& cache, const String& path);
    // Loads the resources of the log's children first to last - 1 (children in child order; a range past the
    // children stops at the last one) and drops the reference each load gave, so that what nobody else holds is
    // deleted at the end of the frame (documents stay cached). A Tag without a Type loads nothing.
    static void load(cResourceManager& cache, iXML* log, UInt first, UInt last);
    // The resource of the path through the getter of the type, with a new reference for the caller (a document as
    // its resource view); null, loading nothing, for a type no getter serves.
    static iResource* get(cResourceManager& cache, Int type, const String& path);
    // Drops a reference that get gave.
    static void drop(iResource* resource);
};
