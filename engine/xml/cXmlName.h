#pragma once
// The name of an XML element as the node model keys it (narrowed to 8-bit characters), in the document's own memory;
// a caller that keeps it past the document takes a String.
#include "engine/xml/cXmlView.h"

class cXmlName : public cXmlView<char, String>
{
public:
    using cXmlView::cXmlView;
};
