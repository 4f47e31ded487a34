#include "platform/core/system_names.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace {

// The locale's character set as nl_langinfo names it after setlocale(LC_CTYPE, ""); a
// program that never called it runs in the "C" locale, which is taken as UTF-8 like the
// toolkit does.
bool LocaleIsUtf8(const char*& codeset) {
    codeset = nl_langinfo(CODESET);
    if (!codeset || !*codeset) return true;
    return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0 ||
           std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
}

// The whole of text converted with iconv, or false when any of it does not convert.
bool Convert(const char* to, const char* from, const std::string& text, std::string& out) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.clear();
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buffer[256];
    bool ok = true;
    for (bool flushed = false; ok && !flushed;) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        // Once the input is used up, one more call with none ends a shift state.
        const bool flush = inLeft == 0;
        const std::size_t r = flush ? iconv(cd, nullptr, nullptr, &dst, &dstLeft)
                                    : iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, sizeof buffer - dstLeft);
        if (r == static_cast<std::size_t>(-1)) {
            if (errno != E2BIG) ok = false;
        } else if (flush) {
            flushed = true;
        }
    }
    iconv_close(cd);
    return ok;
}

} // namespace

std::string FileNameFromSystem(const std::string& bytes) {
    const char* codeset = nullptr;
    if (LocaleIsUtf8(codeset)) return bytes;
    std::string out;
    return Convert("UTF-8", codeset, bytes, out) ? out : bytes;
}

std::string FileNameToSystem(const std::string& utf8) {
    const char* codeset = nullptr;
    if (LocaleIsUtf8(codeset)) return utf8;
    std::string out;
    return Convert(codeset, "UTF-8", utf8, out) ? out : utf8;
}
