/*
 * Wraps text to a column width. Each newline-separated line is broken into pieces of at most
 * columns characters, breaking first at the last space (which is dropped), then after the last
 * slash (which is kept), else at exactly columns. Existing newlines, including a trailing one, are
 * preserved.
 */
#include "platform/wrapLines.h"

namespace Platform
{

String wrapLines(const String& text, size_t columns)
{
    if (columns == 0)
        columns = 1;
    String result;
    result.reserve(text.size() + text.size() / columns + 1);
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == String::npos)
            end = text.size();
        String line = text.substr(start, end - start);
        while (line.size() > columns)
        {
            // With columns 10, "aaaa bbbbbbbb" breaks at the space at index 4 into "aaaa" and
            // "bbbbbbbb".
            size_t cut = line.rfind(' ', columns);
            if (cut != String::npos && cut > 0)
            {
                result += line.substr(0, cut) + "\n";
                line.erase(0, cut + 1);
                continue;
            }
            cut = line.rfind('/', columns - 1);
            const size_t taken = cut != String::npos && cut > 0 ? cut + 1 : columns;
            result += line.substr(0, taken) + "\n";
            line.erase(0, taken);
        }
        result += line;
        if (end == text.size())
            break;
        result += '\n';
        start = end + 1;
    }
    return result;
}

} // namespace Platform
