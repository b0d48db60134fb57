#pragma once
// A text of an XML document (an attribute's name or value, a node's own text) in the document's own memory; a caller
// that keeps it past the document takes a WString.
#include "engine/xml/cXmlView.h"

class cXmlText : public cXmlView<char16_t, WString>
{
public:
    using cXmlView::cXmlView;
};
