#pragma once
// One node of an XML document, and the reader that fills a document's tree: XML text through Expat (16-bit
// characters) with the "copy" and "remove" inheritance, or the engine's binary form. A node made on its own is a
// document: it owns the memory of its tree and deletes its nodes with itself. Nodes are plain tree nodes; only a
// loaded document (cXML) is a resource.
#include "engine/xml/iXML.h"

#include <memory>
#include <memory_resource>
#include <string_view>
#include <vector>

class iFile;
class cXML;
class cXmlMemory;

class cXmlNode : public iXML
{
public:
    // An empty document.
    cXmlNode();
    ~cXmlNode() noexcept(false) override;
    cXmlNode(const cXmlNode&) = delete;
    cXmlNode& operator=(const cXmlNode&) = delete;

    Bool release() override { return true; }

    UInt get(const String& name, TAG_LIST& result) const override;
    Bool get(const String& name, iXML*& result) const override;
    Bool get(UInt index, iXML*& result, String* name) const override;
    Bool getNode(const String& name, Bool& result) const override;
    Bool getNode(const String& name, DXColor& result) const override;
    Bool getNode(const String& name, Vector2& result) const override;
    Bool getNode(const String& name, LongLong& result) const override;
    Bool getNode(const String& name, Double& result) const override;
    Bool getNode(const String& name, Float& result) const override;
    Bool getNode(const String& name, ULong& result) const override;
    Bool getNode(const String& name, Int& result) const override;
    Bool getNode(const String& name, WString& result) const override;
    Bool getNode(const String& name, String& result) const override;
    UInt getAllNodes(const String& name, TAG_LIST& result) const override;
    CHILD_MAP::const_iterator getFirst() const override { return m_children.begin(); }
    String getTextString() const override;
    WString getTextWString() const override { return WString(m_text); }
    Float getTextFloat() const override;
    Double getTextDouble() const override;
    Int getTextInt() const override;
    UInt getTextUInt() const override;
    Long getTextLong() const override;
    ULong getTextULong() const override;
    LongLong getTextLongLong() const override;
    Vector2 getTextVector2() const override;
    DXColor getTextDXColor() const override;
    Bool getTextBool() const override;
    const ATTRIBUTE_MAP::const_iterator* operator[](UInt index) const override;
    const cXmlText& operator[](const char16_t* name) const override;
    const cXmlText& operator[](const WString& name) const override;
    ATTRIBUTE_MAP::const_iterator getFirstAttribute() const override { return m_attributes.begin(); }
    UInt getNodeCount() const override { return static_cast<UInt>(m_children.size()); }
    UInt getNodeCount(const String& name) const override;
    UInt getAttributeCount() const override { return static_cast<UInt>(m_attributes.size()); }
    UInt getChildCount() const override { return static_cast<UInt>(m_children.size()); }
    const ATTRIBUTE_MAP& getAttributes() const override { return m_attributes; }

    // Reads the whole file into the document, as text or, when the first byte is '>', the binary form. False
    // with an error text (empty for an empty file) when the file cannot be read.
    static Bool readFromFile(String& error, iFile* file, cXmlNode* document);
    // Parses XML text into the document. False with Expat's message, line and column (or the reason a limit
    // stopped it) when the text is rejected; other failures (a copy source that does not load) are raised.
    static Bool readFromMemory(String& error, cXmlNode* document, const char* data, UInt size);
    // Gives back the memory loads keep for the next one: the read buffer (as large as the largest file read) and
    // the blocks of deleted documents. What a load under way uses stays. The next load takes fresh memory, so this
    // is for the moment a load is over. Returns the bytes given back.
    static size_t returnKeptMemory();
    // Fills this node from a binary node record in [data, end), the lead byte first when rootTag is set.
    // Returns the bytes consumed, or 0 when a count runs past the end or the nesting is too deep.
    UInt readBinary(const Byte* data, const Byte* end, Bool rootTag);
    // Makes this node a deep copy of the source's attributes and children (its own text stays) and flags it
    // and every copied node inherited. Returns this node.
    cXmlNode* copyFrom(cXmlNode* source);

    // How deep elements may nest, and how many nodes the copies of one load may make: bounds that keep a
    // hostile document from exhausting the stack or the memory.
    static constexpr UInt maxDepth = 256;
    static constexpr UInt maxCopiedNodes = 100000;
    // Entity expansion: once the parser has put out this many bytes, a document whose entities make more than
    // maxAmplification times the bytes they were written in is refused. The documents of the game declare no
    // entities; these bounds stop a blow-up after a megabyte, before its text costs time or memory.
    static constexpr unsigned long long amplificationThreshold = 1024 * 1024;
    static constexpr float maxAmplification = 8.0f;

    // Expat's handlers while a document's text is parsed; userData is the document. Characters are UTF-16.
    static void onStartElement(void* userData, const UInt16* name, const UInt16** attributes);
    static void onEndElement(void* userData, const UInt16* name);
    static void onDataElement(void* userData, const UInt16* text, Int length);

private:
    friend class cXML;
    struct sParseState;
    struct sChildIndex;

    // A node of a document, its entries taken from the document's memory.
    explicit cXmlNode(cXmlMemory* memory);
    // A node of this node's document, the node itself taken from the document's memory like its entries: a
    // large tree is made and freed without a heap call per element. Such nodes are freed by deleteNode only.
    cXmlNode* newNode();
    static void deleteNode(iXML* node);
    struct sNodeDeleter
    {
        void operator()(cXmlNode* node) const { deleteNode(node); }
    };

    void startElement(const UInt16* name, const UInt16** attributes);
    void applyCopy(cXmlNode* node, std::u16string_view value);
    // Copies the source's tree into this node; false when a bound is passed. The parse, when one runs, is where
    // the children of its open elements are.
    Bool copyTree(const cXmlNode* source, UInt depth, UInt& budget, sParseState* parse);
    Bool readNode(const Byte*& data, const Byte* end, UInt depth);
    // Adds the entries to the node's attributes, their texts copied into the document's memory; of entries with
    // one name the first added wins, and added ones win over held ones when addedWin is set, else held ones do.
    void mergeAttributes(std::vector<cXmlAttributes::value_type>& added, Bool addedWin);
    char16_t* allocateUnits(size_t count) const;
    cXmlChildren::value_type* allocateChildren(size_t count) const;
    // The name in this node's document memory.
    cXmlName storeName(std::string_view name) const;
    // Appends to the node's own text; a text that grows again doubles its room, so appending stays linear.
    void appendText(std::u16string_view more);
    void clearContent();
    // Deletes the node's children, wherever they are held.
    void dropChildren();
    // Stops the running parse; the message, when given, becomes its error text.
    void stopParse(const String& message);
    cXmlNode* firstChild(std::string_view name) const;

    // While a parse runs, the children of a node may still be on its way in (the element is open) or held by an
    // index (a node looked into or added to after it had children); these see all of them, in child order.
    cXmlNode* findChild(sParseState* parse, std::string_view name, size_t nth);
    template <class Visit> static void visitChildren(sParseState* parse, const cXmlNode* node, Visit visit);
    void appendChild(sParseState& parse, cXmlName name, cXmlNode* child);
    void removeChildren(sParseState& parse, std::string_view name);
    sChildIndex& indexChildren(sParseState& parse);
    // The children started in the element, stored as the node's table when it ends.
    void closeChildren(sParseState& parse);
    // Every open element and index of the parse turned into tables, as a finished document holds them.
    static void finishChildren(sParseState& parse);

    // Owned by a node made on its own (a document); its nodes borrow it and are deleted before it.
    std::unique_ptr<cXmlMemory> m_ownMemory;
    cXmlMemory* m_memory;
    ATTRIBUTE_MAP m_attributes;
    CHILD_MAP m_children;
    cXmlText m_text;
    // The node's text buffer in the document's memory and how many units it has room for.
    char16_t* m_textUnits = nullptr;
    size_t m_textRoom = 0;
    Bool m_inherited = false;
    // While a parse runs: 1 + the node's place among the open elements (0 when it is not open), and the index
    // that holds its children instead of the table when it has one.
    UInt m_openSlot = 0;
    sChildIndex* m_index = nullptr;

    // The state of a text parse: in the document node, while its text is parsed.
    std::unique_ptr<sParseState> m_parse;
};
