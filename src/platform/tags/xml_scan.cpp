/*
 * Reads and writes the XML-like playlist text. scanTags walks the text from one "<" to the next,
 * skips comments, processing instructions and declarations, and builds a Tag with a lower-case
 * name and attributes whose values pass through decodeEntities; each Tag goes to the callback once
 * its ">" (or an early "<") is reached. For writing, escapeAttribute turns the text into UTF-8
 * first and then escapes it, and it shares forbiddenAt with carriesAsIs, so both agree on which
 * characters XML cannot carry. fileText only converts text that carries a byte order mark.
 */
#include "platform/tags/xml_scan.h"

#include <cctype>
#include <cstdlib>

#include "platform/tags/text_encoding.h"
#include "toolkit/runtime.h"

namespace tarvolin::xml {

namespace {

// Form feed counts as space here too, so it separates a tag name from its attributes.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char keeps bytes above 0x7F from reaching std::tolower as negative
    // values, which it does not accept.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A character reference that names no character becomes the replacement
// character.
void appendChecked(std::string& out, unsigned long cp) {
    // Zero, values past U+10FFFF and the surrogate range are replaced. For example "&#xD800;" and
    // "&#0;" both give U+FFFD, and so does a number too large for strtoul, which returns
    // ULONG_MAX.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    appendUtf8(out, static_cast<char32_t>(cp));
}

// The length of the character at i when XML cannot carry it (a control
// character other than tab and line ends, U+FFFE, U+FFFF), else 0.
size_t forbiddenAt(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Below 0x20, only tab, line feed and carriage return are allowed; any other such byte is one
    // forbidden byte.
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r' ? 0 : 1;
    // EF BF BE and EF BF BF are the UTF-8 forms of U+FFFE and U+FFFF, so the three bytes go
    // together.
    if (s.substr(i, 3) == "\xEF\xBF\xBE" || s.substr(i, 3) == "\xEF\xBF\xBF") return 3;
    return 0;
}

}  // namespace

// A linear search in which the first match wins, so with duplicate names the earlier attribute is
// returned; names of different length are passed over without comparing bytes.
const std::string* Tag::attribute(std::string_view n) const {
    for (const auto& a : attributes) {
        if (a.first.size() != n.size()) continue;
        bool same = true;
        for (size_t i = 0; i < n.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(a.first[i])) == std::tolower(static_cast<unsigned char>(n[i]));
        if (same) return &a.second;
    }
    return nullptr;
}

std::string decodeEntities(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '&') {
            out.push_back(s[i++]);
            continue;
        }
        size_t semi = s.find(';', i + 1);
        // The name between "&" and ";" may be at most 11 characters; a longer one, or a missing
        // ";", keeps the "&" as text.
        if (semi == std::string_view::npos || semi - i > 12) {
            out.push_back(s[i++]);
            continue;
        }
        std::string_view ent = s.substr(i + 1, semi - i - 1);
        bool done = true;
        if (ent == "amp") out.push_back('&');
        else if (ent == "lt") out.push_back('<');
        else if (ent == "gt") out.push_back('>');
        else if (ent == "quot") out.push_back('"');
        else if (ent == "apos") out.push_back('\'');
        else if (ent.size() > 1 && ent[0] == '#') {
            std::string num(ent.substr(1));
            int base = 10;
            if (!num.empty() && (num[0] == 'x' || num[0] == 'X')) {
                base = 16;
                num.erase(0, 1);
            }
            char* end = nullptr;
            unsigned long cp = num.empty() ? 0 : std::strtoul(num.c_str(), &end, base);
            // Every digit must be consumed: "&#12a;" and "&#x;" stay as written.
            if (num.empty() || !end || *end != '\0')
                done = false;
            else
                appendChecked(out, cp);
        } else {
            done = false;
        }
        // After a failed reference only the "&" is emitted, and the rest is copied character by
        // character. For example "&copy;" comes out unchanged.
        if (done)
            i = semi + 1;
        else
            out.push_back(s[i++]);
    }
    return out;
}

bool carriesAsIs(std::string_view s) {
    // Validity comes first, so the byte checks of forbiddenAt look only at whole UTF-8 sequences.
    if (!text::isValidUtf8(s)) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (forbiddenAt(s, i) > 0) return false;
    return true;
}

std::string escapeAttribute(std::string_view s) {
    // Valid UTF-8 is kept and anything else is read as Windows-1253, so the loop below always
    // works on UTF-8.
    const std::string text = text::decodeLegacyText(s);
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // Line ends and tabs become character references, so XML attribute-value normalization
            // does not turn them into spaces.
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            case '\t': out += "&#9;"; break;
            default:
                if (const size_t n = forbiddenAt(text, i)) {
                    out += "\xEF\xBF\xBD";  // U+FFFD
                    // The loop's own ++i then skips the rest of the sequence: for U+FFFE (n = 3) i
                    // moves three bytes in all.
                    i += n - 1;
                } else {
                    out.push_back(c);
                }
        }
    }
    return out;
}

void scanTags(std::string_view text, const std::function<void(const Tag&)>& onTag) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        // Text between tags is never looked at.
        size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) break;
        if (text.substr(lt, 4) == "<!--") {
            size_t end = text.find("-->", lt + 4);
            // An unclosed comment swallows the rest of the text.
            i = end == std::string_view::npos ? n : end + 3;
            continue;
        }
        if (lt + 1 < n && (text[lt + 1] == '?' || text[lt + 1] == '!')) {
            size_t end = text.find('>', lt + 1);
            // These end at the first ">", wherever it falls.
            i = end == std::string_view::npos ? n : end + 1;
            continue;
        }
        size_t p = lt + 1;
        Tag tag;
        if (p < n && text[p] == '/') {
            tag.closing = true;
            ++p;
        }
        size_t nameStart = p;
        while (p < n && !isSpace(text[p]) && text[p] != '>' && text[p] != '/' && text[p] != '<') ++p;
        // This also catches "<>" and "</>", and scanning resumes just after the "<".
        if (p == nameStart) {  // a lone "<" in text
            i = lt + 1;
            continue;
        }
        tag.name = lower(text.substr(nameStart, p - nameStart));
        // Attributes up to ">" (values in quotes may hold ">").
        while (p < n && text[p] != '>') {
            if (isSpace(text[p])) {
                ++p;
                continue;
            }
            if (text[p] == '/') {
                // Each attribute resets this flag, so only a "/" after the last attribute makes
                // the tag self-closing.
                tag.selfClosing = true;
                ++p;
                continue;
            }
            // p stays on this "<", and the end of the loop sets i to it, so the next tag is found
            // from there.
            if (text[p] == '<') break;  // an unclosed tag: the next one starts here
            tag.selfClosing = false;
            size_t an = p;
            while (p < n && !isSpace(text[p]) && text[p] != '=' && text[p] != '>' && text[p] != '<' &&
                   !(text[p] == '/' && p + 1 < n && text[p + 1] == '>'))
                ++p;
            std::string attrName(text.substr(an, p - an));
            while (p < n && isSpace(text[p])) ++p;
            std::string value;
            if (p < n && text[p] == '=') {
                ++p;
                while (p < n && isSpace(text[p])) ++p;
                if (p < n && (text[p] == '"' || text[p] == '\'')) {
                    char q = text[p++];
                    size_t vs = p;
                    size_t ve = text.find(q, p);
                    if (ve == std::string_view::npos) ve = n;
                    value = decodeEntities(text.substr(vs, ve - vs));
                    // An unclosed quote makes the value run to the end of the text.
                    p = ve < n ? ve + 1 : n;
                } else {
                    size_t vs = p;
                    while (p < n && !isSpace(text[p]) && text[p] != '>' && text[p] != '<') ++p;
                    value = decodeEntities(text.substr(vs, p - vs));
                }
            }
            // An "=" with no name before it is dropped along with its value; a name with no "="
            // gets an empty value.
            if (!attrName.empty()) tag.attributes.emplace_back(std::move(attrName), std::move(value));
        }
        i = (p < n && text[p] == '>') ? p + 1 : p;
        // The Tag is local to this iteration, so the reference that onTag receives is valid only
        // during the call.
        onTag(tag);
    }
}

std::string fileText(const std::string& bytes) {
    // Without a mark the bytes are returned unchanged.
    return text::textAfterByteOrderMark(bytes).value_or(bytes);
}

}  // namespace tarvolin::xml
