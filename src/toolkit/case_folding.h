#pragma once
// Texts compared without regard to letter case: the list finds, the table
// searches and the match of a playlist's paths against the names on disk
// all fold both sides with this one function.
#include <string>
#include <string_view>

namespace tarvolin {

// The Unicode case folding of a UTF-8 text (full folding: "ß" and "SS" both
// become "ss", the final sigma becomes σ, accents stay). Bytes that are no
// UTF-8 are kept as they are. Made by GLib (src/platform/unicode).
std::string foldCase(std::string_view utf8);

}  // namespace tarvolin
