#include "foundation/FormatString.h"

#include <windows.h>

#include <cstdarg>
#include <cstring>

int FormatString(char* buffer, const char* format, ...)
{
    if (!buffer)
        return 0;
    if (!format) {
        buffer[0] = '\0';
        return 0;
    }
    va_list arguments;
    va_start(arguments, format);
    int stored = wvsprintfA(buffer, format, arguments);
    va_end(arguments);
    if (stored < 0)
        return 0;
    // A cut-off result is stored short of what the formatter reports.
    if (stored >= kFormatBufferSize)
        stored = int(std::strlen(buffer));
    return stored;
}
