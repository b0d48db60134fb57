#pragma once
// A layout document taken from the resource cache for one scope: released when the scope ends, also when loading
// from it throws, so a constructor that fails keeps no hold on its layout.
#include "engine/xml/iXML.h"

class cHeldDocument
{
public:
    explicit cHeldDocument(iXML* document) : m_document(document) {}
    ~cHeldDocument()
    {
        if (m_document != nullptr)
            m_document->release();
    }
    cHeldDocument(const cHeldDocument&) = delete;
    cHeldDocument& operator=(const cHeldDocument&) = delete;

    iXML* get() const { return m_document; }

private:
    iXML* m_document;
};
