// The printf-style formatter of messages and generated names, with the
// Windows wvsprintfA rules. It stores at most kFormatBufferSize bytes,
// terminator included, so the buffer must hold that many. Answers the number
// of characters stored.
#pragma once

constexpr int kFormatBufferSize = 1024;

int FormatString(char* buffer, const char* format, ...);
