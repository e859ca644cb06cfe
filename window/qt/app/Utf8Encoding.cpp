#include "Utf8Encoding.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

void useUtf8Encoding()
{
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
        return;
    // Only the encoding changes; messages, collation and numbers stay the
    // user's. C.UTF-8 is part of the C library itself, so it is always there.
    std::setlocale(LC_CTYPE, "C.UTF-8");
}
