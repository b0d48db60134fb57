/*
 * Implements the shared string: each string points just past a 12-byte header, inside either one
 * malloc'd block or the static empty block, whose count of -1 makes copy, release and assignment
 * skip counting it. Writers go through Reserve, GetBuffer and SetLength, and Reserve and
 * MakeUnique are what give a writer a block no other string sees.
 */
#include "engine/particles/CSharedString.h"

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace NovaParticles
{

namespace
{

// The process-wide empty string: count -1, length 0, capacity 0 and only the terminator.
struct SEmptyBlock
{
    std::int32_t refs = -1;
    std::int32_t length = 0;
    std::int32_t capacity = 0;
    char text[4] = {};
};
// Header() steps back one SHeader from the text, so the text must start 12 bytes in for the empty
// string's header to be read from refs, length and capacity.
static_assert(offsetof(SEmptyBlock, text) == 3 * sizeof(std::int32_t));

SEmptyBlock emptyBlock;

std::int32_t AtomicAdd(std::int32_t& count, std::int32_t delta)
{
    return std::atomic_ref<std::int32_t>(count).fetch_add(delta) + delta;
}

} // namespace

char* CSharedString::EmptyBlock()
{
    return emptyBlock.text;
}

char* CSharedString::NewBlock(int length, int capacity)
{
    void* memory = std::malloc(sizeof(SHeader) + static_cast<std::size_t>(capacity) + 1);
    if (memory == nullptr)
        throw std::bad_alloc();
    SHeader* header = static_cast<SHeader*>(memory);
    header->refs = 1;
    header->length = length;
    header->capacity = capacity;
    char* text = reinterpret_cast<char*>(header + 1);
    text[length] = '\0';
    return text;
}

CSharedString::CSharedString() : m_text(EmptyBlock()) {}

CSharedString::CSharedString(const char* text) : m_text(EmptyBlock())
{
    if (text == nullptr || *text == '\0')
        return;
    const std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(INT_MAX - 64))
        throw std::bad_alloc();
    m_text = NewBlock(static_cast<int>(length), static_cast<int>(length));
    std::memcpy(m_text, text, length);
}

CSharedString::CSharedString(const CSharedString& other) : m_text(other.m_text)
{
    if (Header()->refs >= 0)
        AtomicAdd(Header()->refs, 1);
}

bool CSharedString::IsEmptyBlock() const
{
    return m_text == EmptyBlock();
}

int CSharedString::GetRefCount() const
{
    return std::atomic_ref<std::int32_t>(Header()->refs).load();
}

void CSharedString::Release()
{
    SHeader* header = Header();
    // The empty block's -1 fails the first test, so it is never decremented or freed.
    if (header->refs >= 0 && AtomicAdd(header->refs, -1) <= 0)
        std::free(header);
    m_text = EmptyBlock();
}

void CSharedString::Assign(const CSharedString& source)
{
    if (m_text == source.m_text)
        return;
    // Copy path. Assigning the empty string to a private block of capacity 10 keeps that block and
    // sets its length to 0; assigning it to a shared block lets that block go and ends on the
    // empty string, where the copy is skipped.
    if (source.Header()->refs < 0 || (Header()->refs < 0 && !IsEmptyBlock()))
    {
        const int length = source.GetLength();
        Reserve(length);
        if (IsEmptyBlock())
            return;
        std::memcpy(m_text, source.m_text, static_cast<std::size_t>(length));
        SetLength(length);
        return;
    }
    // Share path: drop our own block first, then count the source's block once more.
    Release();
    m_text = source.m_text;
    AtomicAdd(Header()->refs, 1);
}

void CSharedString::Reserve(int n)
{
    if (n < 0)
        n = 0;
    // The empty block passes the count test with -1, but its capacity 0 only satisfies n = 0. A
    // private block of capacity 10 is kept, text and length included, for any n up to 10.
    if (GetRefCount() <= 1 && GetCapacity() >= n)
        return;
    Release();
    if (n > 0)
        m_text = NewBlock(n, n);
}

void CSharedString::MakeUnique()
{
    if (GetRefCount() <= 1)
        return;
    const int length = GetLength();
    char* copy = NewBlock(length, length);
    std::memcpy(copy, m_text, static_cast<std::size_t>(length));
    Release();
    m_text = copy;
}

void CSharedString::SetLength(int length)
{
    if (IsEmptyBlock())
        return;
    if (length < 0)
        length = 0;
    if (length > GetCapacity())
        length = GetCapacity();
    Header()->length = length;
    m_text[length] = '\0';
}

bool CSharedString::operator==(const CSharedString& other) const
{
    return GetLength() == other.GetLength() &&
           std::memcmp(m_text, other.m_text, static_cast<std::size_t>(GetLength())) == 0;
}

namespace
{

// The smallest 2^k - 1 (k >= 3) above the total; the total itself should that overflow.
int ConcatCapacity(int total)
{
    long long capacity = 7;
    // 7, 15, 31 and so on: a total of 7 gives 15, and a total of 20 gives 31.
    while (capacity <= total)
        capacity = capacity * 2 + 1;
    return capacity > INT_MAX - 64 ? total : static_cast<int>(capacity);
}

CSharedString ConcatTexts(const char* a, int lengthA, const char* b, int lengthB)
{
    const long long total = static_cast<long long>(lengthA) + lengthB;
    if (total > INT_MAX - 64)
        throw std::bad_alloc();
    CSharedString result;
    if (total == 0)
        return result;
    // Reserve on a fresh empty string always makes a new block, whose length equals its capacity
    // until SetLength trims it to the total.
    result.Reserve(ConcatCapacity(static_cast<int>(total)));
    std::memcpy(result.GetBuffer(), a, static_cast<std::size_t>(lengthA));
    std::memcpy(result.GetBuffer() + lengthA, b, static_cast<std::size_t>(lengthB));
    result.SetLength(static_cast<int>(total));
    return result;
}

} // namespace

CSharedString CSharedString::Concat(const CSharedString& a, const CSharedString& b)
{
    return ConcatTexts(a.m_text, a.GetLength(), b.m_text, b.GetLength());
}

CSharedString CSharedString::Concat(const CSharedString& a, char c)
{
    return ConcatTexts(a.m_text, a.GetLength(), &c, 1);
}

int CSharedString::Format(const char* format, va_list arguments)
{
    MakeUnique();
    const std::size_t formatLength = std::strlen(format);
    Reserve(formatLength > static_cast<std::size_t>(INT_MAX / 2) ? INT_MAX / 2 : static_cast<int>(formatLength) + 1);
    // The first attempt holds capacity - 1 characters; each refused attempt doubles the capacity of a fresh
    // block. The length the output needs is measured once, which gives the same final block.
    va_list measure;
    va_copy(measure, arguments);
    // The measuring pass gets its own copy of the argument list, because vsnprintf consumes the
    // one it is given.
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed < 0)
    {
        SetLength(0);
        return 0;
    }
    // Example: a format of 8 characters reserves 9. An output of 11 needs capacity - 1 >= 11, so
    // one round reserves 18. Near INT_MAX/4 the capacity jumps straight to the length plus one
    // instead of doubling.
    while (needed > GetCapacity() - 1)
    {
        const int capacity = GetCapacity();
        Reserve(capacity > INT_MAX / 4 ? needed + 1 : capacity * 2);
    }
    if (IsEmptyBlock())
        return 0;
    va_list print;
    va_copy(print, arguments);
    // The block holds capacity + 1 bytes, so the size passed includes the terminator's byte.
    std::vsnprintf(m_text, static_cast<std::size_t>(GetCapacity()) + 1, format, print);
    va_end(print);
    SetLength(needed);
    return needed;
}

void FormatStringV(CSharedString& target, const char* format, va_list arguments)
{
    CSharedString text;
    text.Format(format, arguments);
    // Formatting into a temporary leaves the target untouched if an allocation throws; Assign then
    // shares the temporary's counted block.
    target.Assign(text);
}

void FormatString(CSharedString& target, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatStringV(target, format, arguments);
    va_end(arguments);
}

} // namespace NovaParticles
