// The case folding of the whole program, GLib's: it follows the Unicode
// tables, for every script.
#include "toolkit/case_folding.h"

#include <glib.h>

namespace tarvolin {

namespace {

// A text of ASCII only folds to its small letters.
bool asciiOnly(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

void appendFolded(std::string& out, std::string_view valid) {
    if (valid.empty()) return;
    gchar* folded = g_utf8_casefold(valid.data(), static_cast<gssize>(valid.size()));
    out += folded;
    g_free(folded);
}

}  // namespace

std::string foldCase(std::string_view s) {
    if (asciiOnly(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        return out;
    }
    std::string out;
    out.reserve(s.size());
    while (!s.empty()) {
        const gchar* end = nullptr;
        g_utf8_validate_len(s.data(), s.size(), &end);
        const auto valid = static_cast<std::size_t>(end - s.data());
        appendFolded(out, s.substr(0, valid));
        if (valid == s.size()) break;
        // A byte that starts no character stays as it is.
        out += s[valid];
        s.remove_prefix(valid + 1);
    }
    return out;
}

}  // namespace tarvolin
