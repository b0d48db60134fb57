#pragma once
// An XML document loaded from a file of the index, and a cached resource: the file's tree read into its own
// memory (see cXmlNode), its nodes deleted with it.
#include "engine/resources/cResource.h"
#include "engine/xml/cXmlNode.h"

class cXML : public cResource, public cXmlNode
{
public:
    // Loads the file the name means (a user-folder copy first; one that cannot be read is moved aside and the
    // installed copy, if there is one, read instead). Text after ">xml_atlas" in the name is not part of the
    // file name. Raises with the loader's error text + " filename: " + the name.
    explicit cXML(const String& fileName);
    // An empty document.
    cXML();

    eResourceType getType() const override { return RESOURCE_XML; }
    Bool release() override { return true; }
};
