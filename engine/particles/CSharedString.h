#pragma once
// The particle library's narrow string: one pointer to the characters of a shared block whose header (reference
// count, length, capacity; three signed 32-bit fields in that order) sits right in front of them. Copies share the
// block; a string about to change first takes a private one. One static block with count -1 is the empty string
// of the whole process: it is never counted and never freed. Counts change atomically; nothing else does.
#include <cstdarg>
#include <cstdint>

namespace NovaParticles
{

class CSharedString
{
public:
    CSharedString();
    // A null pointer or an empty text gives the empty string; otherwise a block of exactly the text's length.
    CSharedString(const char* text);
    CSharedString(const CSharedString& other);
    CSharedString& operator=(const CSharedString& other)
    {
        Assign(other);
        return *this;
    }
    ~CSharedString() { Release(); }

    // Shares the source's block, except that the empty string and uncounted blocks are copied into the target.
    void Assign(const CSharedString& source);
    // Makes room for n characters: a shared block, or one holding fewer than n, is let go for a fresh block of
    // length and capacity n (its characters are not kept), or for the empty string when n is 0.
    void Reserve(int n);
    // Replaces a shared block by a private copy whose capacity equals the length.
    void MakeUnique();
    // Formats printf-style into the string; returns the resulting length.
    int Format(const char* format, va_list arguments);

    // The characters of a followed by those of b, in a block of capacity 2^k - 1 (k >= 3) above the total.
    static CSharedString Concat(const CSharedString& a, const CSharedString& b);
    static CSharedString Concat(const CSharedString& a, char c);

    int GetLength() const { return Header()->length; }
    int GetCapacity() const { return Header()->capacity; }
    // The block's reference count: -1 for the empty string.
    int GetRefCount() const;
    bool IsEmpty() const { return GetLength() == 0; }
    // Never null: the empty string gives "".
    const char* GetText() const { return m_text; }
    // What C functions are handed: null for the empty string, the text otherwise.
    const char* GetCString() const { return IsEmpty() ? nullptr : m_text; }
    // The characters for writing, after Reserve; SetLength then fixes the length and the terminator.
    char* GetBuffer() { return m_text; }
    void SetLength(int length);

    bool operator==(const CSharedString& other) const;

private:
    struct SHeader
    {
        std::int32_t refs;
        std::int32_t length;
        std::int32_t capacity;
    };

    SHeader* Header() const { return reinterpret_cast<SHeader*>(m_text) - 1; }
    bool IsEmptyBlock() const;
    // Lowers the count and frees the block at 0 or below; then points at the empty string.
    void Release();
    static char* NewBlock(int length, int capacity);
    static char* EmptyBlock();

    char* m_text;
};

// Formats into a temporary string and assigns it to the target.
void FormatString(CSharedString& target, const char* format, ...) __attribute__((format(printf, 2, 3)));
void FormatStringV(CSharedString& target, const char* format, va_list arguments);

} // namespace NovaParticles
