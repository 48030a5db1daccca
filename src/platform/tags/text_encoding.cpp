/*
 * Converts text between UTF-8 and the Windows-1253 code page through iconv, checks UTF-8, decodes
 * text that starts with a byte order mark and folds letter case. decodeLegacyText keeps bytes that
 * already pass isValidUtf8 and otherwise reads them as Windows-1253. When iconv cannot be opened,
 * or meets a byte it cannot map, reading takes the byte as ISO-8859-1, and writing keeps such a
 * byte or puts "?". Each direction keeps its own thread_local Converter, so threads never share
 * iconv state.
 */
#include "platform/tags/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "toolkit/runtime.h"

namespace tarvolin::text {

namespace {

// One conversion descriptor per direction and thread, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open reports failure as (iconv_t)-1, so ok() is false for an unknown code page and the
    // destructor then skips iconv_close.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; at a sequence it cannot convert it calls
    // onBad(in, left, out) which consumes input and appends a replacement.
    template <typename OnBad>
    std::string run(std::string_view input, OnBad onBad) {
        std::string out;
        // Resets the shift state, so nothing left over from an earlier call on this thread carries
        // into this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char buf[1024];
        while (inLeft > 0) {
            char* o = buf;
            size_t oLeft = sizeof buf;
            size_t r = iconv(cd_, &in, &inLeft, &o, &oLeft);
            out.append(buf, static_cast<size_t>(o - buf));
            if (r == static_cast<size_t>(-1)) {
                // E2BIG only means buf is full; its bytes are already appended, so the loop goes
                // on with an empty buffer.
                if (errno == E2BIG) continue;
                // EILSEQ or EINVAL: a sequence this code page cannot take.
                onBad(in, inLeft, out);
                // Both handlers consume at least one byte; the state is reset again so conversion
                // restarts cleanly after the skipped input.
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

// Looks only at the lead byte; a stray continuation or invalid lead byte counts as 1, so the
// caller still moves forward.
size_t utf8SequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 6) return 2;
    if ((c >> 4) == 14) return 3;
    if ((c >> 3) == 30) return 4;
    return 1;
}

}  // namespace

bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        unsigned cp;
        // 0xC0 and 0xC1 are excluded because they can only give overlong forms; E0 80 80 decodes
        // to 0 and fails the check below, and ED A0 80 gives 0xD800, a surrogate, also rejected.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string windows1253ToUtf8(std::string_view bytes) {
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    // Pure ASCII is the same in both encodings and is returned without touching iconv.
    if (ascii) return std::string(bytes);
    thread_local Converter conv("UTF-8", "CP1253");
    auto latin1 = [](char*& in, size_t& left, std::string& out) {
        appendUtf8(out, static_cast<unsigned char>(*in));
        ++in;
        --left;
    };
    // Without iconv every byte is read the ISO-8859-1 way.
    if (!conv.ok()) {
        std::string out;
        char* in = const_cast<char*>(bytes.data());
        size_t left = bytes.size();
        while (left > 0) latin1(in, left, out);
        return out;
    }
    return conv.run(bytes, latin1);
}

std::string utf8ToWindows1253(std::string_view utf8) {
    thread_local Converter conv("CP1253", "UTF-8");
    // A character the code page lacks: one below U+0100 keeps its ISO-8859-1
    // byte (the reverse of the reading rule above), anything else is "?".
    auto question = [](char*& in, size_t& left, std::string& out) {
        unsigned char c = static_cast<unsigned char>(*in);
        size_t len = std::min(utf8SequenceLength(c), left);
        // Lead bytes C2 and C3 cover U+0080 to U+00FF; C3 A9 gives (3 << 6) | 0x29 = 0xE9. len is
        // capped by left, so a cut-off sequence never reads past the input.
        if (len == 2 && c >= 0xC2 && c <= 0xC3)
            out.push_back(static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(in[1]) & 0x3F)));
        else
            out.push_back('?');
        in += len;
        left -= len;
    };
    if (!conv.ok()) {
        std::string out;
        for (char c : utf8)
            out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
        return out;
    }
    return conv.run(utf8, question);
}

std::string decodeLegacyText(std::string_view bytes) {
    // Bytes that happen to be valid UTF-8 are kept as they are, even if they were written as
    // Windows-1253.
    if (isValidUtf8(bytes)) return std::string(bytes);
    return windows1253ToUtf8(bytes);
}

namespace {

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    // An odd trailing byte is dropped, because each unit needs two bytes.
    size_t i = 2;  // after the byte order mark
    auto unit = [&](size_t k) -> char32_t {
        const unsigned a = static_cast<unsigned char>(bytes[k]), b = static_cast<unsigned char>(bytes[k + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    while (i + 1 < bytes.size()) {
        char32_t cp = unit(i);
        i += 2;
        // A high surrogate joins a following low one: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < bytes.size()) {
            const char32_t lo = unit(i);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
        }
        // NUL and any unpaired surrogate become U+FFFD.
        if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        appendUtf8(out, cp);
    }
    return out;
}

}  // namespace

std::optional<std::string> textAfterByteOrderMark(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
    if (bytes.substr(0, 2) == "\xFF\xFE") return utf16ToUtf8(bytes, false);
    if (bytes.substr(0, 2) == "\xFE\xFF") return utf16ToUtf8(bytes, true);
    // Without one of the three marks the caller must choose a decoding itself.
    return std::nullopt;
}

}  // namespace tarvolin::text

namespace tarvolin::text {

namespace {

unsigned foldCodePoint(unsigned cp) {
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    // Latin-1 capitals lie 32 below their small forms; 0xD7, the multiplication sign, is skipped.
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
    if (cp >= 0x0391 && cp <= 0x03A9 && cp != 0x03A2) return cp + 32;
    switch (cp) {
        case 0x0386: return 0x03AC;
        case 0x0388: return 0x03AD;
        case 0x0389: return 0x03AE;
        case 0x038A: return 0x03AF;
        case 0x038C: return 0x03CC;
        case 0x038E: return 0x03CD;
        case 0x038F: return 0x03CE;
        case 0x03AA: return 0x03CA;
        case 0x03AB: return 0x03CB;
        // Final sigma folds to the ordinary sigma, so words ending in either compare equal.
        case 0x03C2: return 0x03C3;
        default: break;
    }
    if (cp >= 0x0410 && cp <= 0x042F) return cp + 32;
    // 0x0400 to 0x040F map to 0x0450 to 0x045F.
    if (cp >= 0x0400 && cp <= 0x040F) return cp + 80;
    return cp;
}

}  // namespace

std::string foldCase(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(foldCodePoint(c)));
            ++i;
            continue;
        }
        // Only well-formed two-byte sequences are folded; longer or malformed sequences are copied
        // byte by byte unchanged.
        if ((c >> 5) == 6 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            unsigned cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            appendUtf8(out, foldCodePoint(cp));
            i += 2;
            continue;
        }
        out.push_back(static_cast<char>(c));
        ++i;
    }
    return out;
}

}  // namespace tarvolin::text
