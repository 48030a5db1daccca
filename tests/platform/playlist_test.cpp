// Reading playlist files (.m3u, .wpl, .wvx/.wax/.asx) into local paths.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media.h"
#include "platform/tags/playlist_paths.h"
#include "support/media_fixtures.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

using fixtures::writeBytes;

class PlaylistFiles : public ::testing::Test {
protected:
    // Makes an (empty) file below the temporary folder and gives its path.
    std::string touch(const std::string& rel) {
        // create_directories makes every missing parent folder, so a nested name such as
        // "Music/Rock/a.mp3" needs one call. writeBytes then writes one byte and returns the path
        // that the tests compare entries against.
        std::filesystem::create_directories(std::filesystem::path(dir.file(rel)).parent_path());
        return writeBytes(dir.file(rel), "x");
    }
    // The temporary folder without its trailing "/".
    std::string root() const { return dir.path().substr(0, dir.path().size() - 1); }

    // Each test gets its own TempDir. root() relies on dir.path() ending in "/", and dir.file(rel)
    // joins a relative name below it.
    TempDir dir;
};

// The list sits in Lists, so relative entries are taken against that folder and ".." climbs to the
// temporary root.
TEST_F(PlaylistFiles, M3uSkipsCommentsAndResolvesEveryKindOfEntry) {
    const std::string a = touch("Music/Rock/a.mp3");
    const std::string b = touch("Music/Jazz/b b.mp3");
    const std::string c = touch("Music/Rock/Case Song.mp3");
    dir.makeDir("Lists");
    const std::string list = writeBytes(dir.file("Lists/mix.m3u"),
                                        "\xEF\xBB\xBF#EXTM3U\r\n"
                                        "#EXTINF:123,Artist - Title\r\n"
                                        "..\\Music\\Rock\\a.mp3\r\n"
                                        "\r\n"
                                        "   \r\n"
                                        "#EXTINF:-1,Other\r\n"
                                        "file://" + root() + "/Music/Jazz/b%20b.mp3\r\n"
                                        "../music/ROCK/case song.MP3\r\n" +
                                            a + "\n"
                                        "C:\\Music\\Old\\x.mp3\n"
                                        "http://example.org/stream.mp3\n"
                                        "../Music/missing.mp3");
    std::vector<std::string> entries = readPlaylistFile(list);
    // Twelve lines minus the #EXTM3U line behind the byte order mark, the two #EXTINF lines, the
    // blank line and the spaces-only line leave 7 entries.
    ASSERT_EQ(entries.size(), 7u);
    // The backslashes become "/" and ".." is taken against Lists, which gives a's path.
    EXPECT_EQ(entries[0], a);
    // The file URL's "%20" is decoded to a space before the lookup.
    EXPECT_EQ(entries[1], b);
    EXPECT_EQ(entries[2], c) << "each component is matched without regard to case";
    // An absolute path is kept as written, and a line ended by "\n" alone reads like one ended by
    // "\r\n".
    EXPECT_EQ(entries[3], a);
    EXPECT_EQ(entries[4], "C:/Music/Old/x.mp3") << "a Windows path stays as converted text";
    EXPECT_EQ(entries[5], "http://example.org/stream.mp3");
    // A relative entry that names nothing is still returned, joined to the root with ".." removed,
    // rather than dropped.
    EXPECT_EQ(entries[6], root() + "/Music/missing.mp3");
}

// The first list has no byte order mark and its bytes are not UTF-8, so it is read in the Greek
// code page. The second is UTF-8 in capitals, accented ones included, and is found by
// case-insensitive matching.
TEST_F(PlaylistFiles, M3uInWindows1253AndGreekCaseMismatch) {
    const std::string song = touch("Ελληνικά/Τίτλος.mp3");
    const std::string other = touch("μουσική/ένα.mp3");
    // "Ελληνικά\Τίτλος.mp3" in the Greek code page, then a UTF-8 entry
    // spelled in capitals.
    const std::string list = writeBytes(dir.file("old.m3u"),
                                        "\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC\\\xD4\xDF\xF4\xEB\xEF\xF2.mp3\r\n");
    // touch wrote the names as UTF-8, so the code-page bytes must be converted before the name can
    // match on disk.
    EXPECT_EQ(readPlaylistFile(list), std::vector<std::string>{song});

    // Both lists sit at the root, so their relative entries resolve against it.
    const std::string utf8 = writeBytes(dir.file("new.m3u"), "ΜΟΥΣΙΚΉ/ΈΝΑ.mp3\n");
    EXPECT_EQ(readPlaylistFile(utf8), std::vector<std::string>{other});
}

TEST_F(PlaylistFiles, FileUrlsArePercentDecoded) {
    const std::string song = touch("Δίσκος/track #1.mp3");
    // UTF-8 bytes of the Greek folder, percent-encoded; "#" as %23.
    const std::string list = writeBytes(dir.file("u.m3u"),
                                        "file://" + root() +
                                            "/%CE%94%CE%AF%CF%83%CE%BA%CE%BF%CF%82/track%20%231.mp3\n"
                                            "file://localhost" + root() + "/%CE%94%CE%AF%CF%83%CE%BA%CE%BF%CF%82/track%20%231.mp3\n"
                                            "file:///C:/Music/a%20b.mp3\n");
    std::vector<std::string> entries = readPlaylistFile(list);
    ASSERT_EQ(entries.size(), 3u);
    // "%23" decodes to "#" inside the name, so the "#" is not taken as the start of a comment.
    EXPECT_EQ(entries[0], song);
    EXPECT_EQ(entries[1], song);
    // The slash before the drive letter is dropped and "%20" is decoded. The Windows path is
    // returned as text without a lookup on disk.
    EXPECT_EQ(entries[2], "C:/Music/a b.mp3");
}

// Every media element counts, in document order. XML comments are skipped, the &amp;, &apos; and
// &#233; entities are decoded, and either quote style is accepted. Other attributes such as tid do
// not matter.
TEST_F(PlaylistFiles, WplGivesEveryMediaSourceInOrderWithEntitiesDecoded) {
    const std::string a = touch("Songs/Tom & Jerry's.mp3");
    const std::string b = touch("Songs/café.mp3");
    const std::string c = touch("z.wma");
    dir.makeDir("Lists");
    const std::string list = writeBytes(dir.file("Lists/one.wpl"),
                                        "<?wpl version=\"1.0\"?>\n<smil><head><title>One</title></head>\n"
                                        "<body><seq>\n"
                                        "<media src=\"..\\Songs\\Tom &amp; Jerry&apos;s.mp3\"/>\n"
                                        "<!-- <media src=\"commented.mp3\"/> -->\n"
                                        "<media src=\"../Songs/caf&#233;.mp3\" tid=\"{1}\"/>\n"
                                        "<media/>\n"
                                        "<media src='" + c + "'></media>\n"
                                        "</seq></body></smil>\n");
    std::vector<std::string> entries = readPlaylistFile(list);
    // Four entries: three media elements with src plus the bare <media/>. The commented-out
    // element is not one of them.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], a);
    EXPECT_EQ(entries[1], b);
    // The empty string stands for the bare element, so entry k still matches the k-th media
    // element.
    EXPECT_EQ(entries[2], "") << "a media element without a path still counts";
    // The absolute path in single quotes is read even though the element has a separate closing
    // tag.
    EXPECT_EQ(entries[3], c);
}

// Each ENTRY gives one path, chosen from its REF elements.
TEST_F(PlaylistFiles, AsxFamilyIsReadByATolerantScanner) {
    const std::string present = touch("media/present.wma");
    const std::string first = touch("media/first.wma");
    const std::string amp = touch("media/R&B.wma");
    // Upper-case names, a bare "&", an unquoted value, an entry left open
    // and no closing </ASX>.
    const std::string list = writeBytes(dir.file("w.wvx"),
                                        "<ASX VERSION=\"3.0\">\n"
                                        "<TITLE>Rock & Roll</TITLE>\n"
                                        "<ENTRY><Title>One & Two</Title>\n"
                                        "  <REF HREF=\"media\\missing.wma\"/>\n"
                                        "  <REF HREF=\"media\\PRESENT.WMA\"/>\n"
                                        "</ENTRY>\n"
                                        "<Entry>\n"
                                        "  <ref href = media/first.wma />\n"
                                        "  <ref href=\"media/present.wma\" />\n"
                                        "</Entry>\n"
                                        "<ENTRY><REF HREF=\"media/nowhere-1.wma\"/><REF HREF=\"media/nowhere-2.wma\"/></ENTRY>\n"
                                        "<ENTRY><REF HREF=\"media/R&B.wma\">\n"
                                        "<ENTRY><REF HREF=\"http://example.org/live\"/>\n");
    std::vector<std::string> entries = readPlaylistFile(list);
    // Five entries, one per ENTRY, the two left open included. The bare "&" in the TITLE text
    // neither stops the scan nor yields an entry.
    ASSERT_EQ(entries.size(), 5u);
    // missing.wma names nothing, so the second REF is used. PRESENT.WMA is found without regard to
    // case and comes back spelled as on disk.
    EXPECT_EQ(entries[0], present) << "the first reference that exists";
    // The unquoted value with spaces around "=" is read. Once this first REF exists, the second
    // REF of the entry is not used.
    EXPECT_EQ(entries[1], first);
    // When no REF of an entry exists, the first one is still returned, resolved against the list's
    // folder.
    EXPECT_EQ(entries[2], root() + "/media/nowhere-1.wma") << "none exists: the first";
    // The bare "&" inside href is kept as a literal character. The open entry gives its REF even
    // though another <ENTRY> follows without a closing tag.
    EXPECT_EQ(entries[3], amp);
    // A non-file URL passes through unchanged.
    EXPECT_EQ(entries[4], "http://example.org/live");

    // The same text under the other endings.
    for (const char* ext : {".wax", ".asx", ".WVX"}) {
        // The same bytes under .wax, .asx and the upper-case .WVX must give the same entries, so
        // the ending is matched without regard to case.
        const std::string copy = dir.file(std::string("copy") + ext);
        writeBytes(copy, fixtures::readBytes(list));
        EXPECT_EQ(readPlaylistFile(copy), entries) << ext;
    }
}

// A missing file, an ending that is not a playlist type (even when the content would be a valid
// m3u) and an empty WPL each give an empty vector.
TEST_F(PlaylistFiles, UnreadableOrUnknownFilesGiveNothing) {
    EXPECT_TRUE(readPlaylistFile(dir.file("missing.m3u")).empty());
    writeBytes(dir.file("list.txt"), "a.mp3\n");
    EXPECT_TRUE(readPlaylistFile(dir.file("list.txt")).empty());
    writeBytes(dir.file("empty.wpl"), "");
    EXPECT_TRUE(readPlaylistFile(dir.file("empty.wpl")).empty());
    // Only that the call returns is checked here; its result is ignored.
    fixtures::writeGarbage(dir.file("noise.wvx"), 3000, 5);
    readPlaylistFile(dir.file("noise.wvx"));  // no crash, whatever it finds
}

// Text as UTF-16 of either byte order, behind its byte order mark.
std::string utf16WithMark(const std::u16string& text, bool bigEndian) {
    // A byte order mark U+FEFF is put in front, and each 16-bit unit is then written as two bytes:
    // FE FF for big-endian, FF FE for little-endian. A character outside the 16-bit range already
    // sits in the u16string as two surrogate units, and each unit is written on its own.
    std::string out;
    for (const char16_t unit : u"\uFEFF" + text) {
        // hi is the top 8 bits of the unit and lo the bottom 8. The byte order only decides which
        // of the two comes first.
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

TEST_F(PlaylistFiles, Utf16ListsWithTheirByteOrderMarkAreRead) {
    const std::string greek = touch("Μουσική/Ένα τραγούδι.mp3");
    // The list spells this name with a character outside the 16-bit range, which UTF-16 holds as a
    // surrogate pair that the reader must join.
    const std::string emoji = touch("\xF0\x9F\x8E\xB5 note.mp3");
    const std::u16string text = u"#EXTM3U\r\n#EXTINF:10,Ένα\r\nΜουσική\\Ένα τραγούδι.mp3\r\n\r\n\U0001F3B5 note.mp3\r\n";
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "UTF-16 BE" : "UTF-16 LE");
        // One list name serves both passes; the second pass overwrites the first file.
        const std::string list = writeBytes(dir.file("wide.m3u"), utf16WithMark(text, bigEndian));
        // The #EXTM3U and #EXTINF lines and the empty line drop out. The backslash entry resolves
        // into the Greek folder.
        EXPECT_EQ(readPlaylistFile(list), (std::vector<std::string>{greek, emoji}));
    }
}

// One entry whose bytes are not UTF-8 (a Latin-1 name from an old disk, or
// a name in the Greek code page) leaves every other entry as it is.
TEST_F(PlaylistFiles, EachEntryIsDecodedOnItsOwn) {
    const std::string latin1 = touch("caf\xE9.mp3");  // "café" in Latin-1, as the disk holds it
    const std::string greek = touch("Ελληνικά/Τίτλος.mp3");
    const std::string old = touch("Παλιά.mp3");
    const std::string oldName = "\xD0\xE1\xEB\xE9\xDC.mp3";  // "Παλιά.mp3" in the Greek code page
    struct Case {
        const char* file;
        std::string text;
    };
    // Each format lists the same three names: Latin-1 bytes, UTF-8 and Greek code-page bytes. The
    // result must match in all three, so the encoding is chosen per entry.
    const Case cases[] = {
        {"mixed.m3u", "caf\xE9.mp3\r\nΕλληνικά/Τίτλος.mp3\r\n" + oldName + "\r\n"},
        {"mixed.wpl", "<?wpl version=\"1.0\"?><smil><body><seq><media src=\"caf\xE9.mp3\"/>"
                      "<media src=\"Ελληνικά/Τίτλος.mp3\"/><media src=\"" + oldName + "\"/></seq></body></smil>"},
        {"mixed.asx", "<asx><entry><ref href=\"caf\xE9.mp3\"/></entry><entry><ref href=\"Ελληνικά/Τίτλος.mp3\"/>"
                      "</entry><entry><ref href=\"" + oldName + "\"/></entry></asx>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(readPlaylistFile(writeBytes(dir.file(c.file), c.text)),
                  (std::vector<std::string>{latin1, greek, old}));
    }
}

// "\" is a character of a Linux name unless the entry looks like a Windows
// path or names nothing as written; "%XX" is taken decoded only when the
// name as written names nothing.
TEST_F(PlaylistFiles, BackslashesAndPercentEscapesFollowWhatIsOnDisk) {
    // On Linux "\" is not a separator, so this creates one file at the root whose name contains a
    // backslash.
    touch("back\\slash.mp3");
    touch("dir/x.mp3");
    touch("my song.mp3");
    touch("100%25 pure.mp3");
    touch("Ήχοι/ένα δύο.mp3");
    const std::string r = root();
    // Cases, in order. An entry found as written is kept. When it is not, "\" becomes "/", and an
    // upper-case spelling still matches the backslash name. "gone\\y" names nothing and is
    // converted anyway, and a drive path is always converted. "%20" is decoded only when the name
    // as written is missing, so "100%25 pure" stays. Percent-encoding and backslashes can be
    // undone together and combined with case matching. "gone%20away" names nothing either way and
    // keeps its escape.
    const std::pair<const char*, std::string> cases[] = {
        {"back\\slash.mp3", r + "/back\\slash.mp3"},
        {"dir\\x.mp3", r + "/dir/x.mp3"},
        {"BACK\\SLASH.MP3", r + "/back\\slash.mp3"},
        {"gone\\y.mp3", r + "/gone/y.mp3"},
        {"C:\\back\\slash.mp3", "C:/back/slash.mp3"},
        {"my%20song.mp3", r + "/my song.mp3"},
        {"100%25 pure.mp3", r + "/100%25 pure.mp3"},
        {"%CE%89%CF%87%CE%BF%CE%B9\\%CE%AD%CE%BD%CE%B1%20%CE%B4%CF%8D%CE%BF.mp3", r + "/Ήχοι/ένα δύο.mp3"},
        {"ΉΧΟΙ/ΈΝΑ%20ΔΎΟ.MP3", r + "/Ήχοι/ένα δύο.mp3"},
        {"gone%20away.mp3", r + "/gone%20away.mp3"},
    };
    // The base folder r has no trailing "/", and every expected result joins it with "/".
    for (const auto& [entry, expected] : cases) EXPECT_EQ(resolvePlaylistEntry(entry, r), expected) << entry;
}

// Each component of a path that does not exist as written is matched
// without regard to case against the names of its folder.
TEST_F(PlaylistFiles, ComponentsAreMatchedWithoutRegardToCase) {
    touch("Rock/Ένας Δίσκος/Τραγούδι Σου.mp3");
    touch("Rock/Ένας Δίσκος/ÉTÉ.flac");
    touch("Кино/Группа.ogg");
    // This file name is a Latin-1 byte, not UTF-8, and the lookup must still match it.
    touch("Ζ/caf\xE9.mp3");
    const std::string r = root();
    // The first cases change case only. The third ends "δίσκοσ" with medial sigma and still
    // matches "Δίσκος". When the last component is missing ("other.mp3"), the whole entry comes
    // back as written, "rock" included. Dropped accents ("Ενας") do not match, and the entry is
    // kept as written.
    const std::pair<const char*, std::string> cases[] = {
        {"rock/ΈΝΑΣ ΔΊΣΚΟΣ/τραγούδι σου.MP3", r + "/Rock/Ένας Δίσκος/Τραγούδι Σου.mp3"},
        {"ROCK/ένας δίσκος/τραγούδι σοΥ.mp3", r + "/Rock/Ένας Δίσκος/Τραγούδι Σου.mp3"},
        {"Rock/ένας δίσκοσ/été.FLAC", r + "/Rock/Ένας Δίσκος/ÉTÉ.flac"},
        {"кино/ГРУППА.OGG", r + "/Кино/Группа.ogg"},
        {"ζ/CAF\xE9.MP3", r + "/Ζ/caf\xE9.mp3"},
        {"rock/Ένας Δίσκος/other.mp3", r + "/rock/Ένας Δίσκος/other.mp3"},
        {"Rock/Ενας Δισκος/Τραγούδι Σου.mp3", r + "/Rock/Ενας Δισκος/Τραγούδι Σου.mp3"},
    };
    for (const auto& [entry, expected] : cases) EXPECT_EQ(resolvePlaylistEntry(entry, r), expected) << entry;
}

// A spaces-only entry gives "". ".." removes the component before it even under a base that does
// not exist, and stops at "/". "\\\\server" becomes "//server". A drive path keeps its lower-case
// letter and ignores the base. Other URL schemes pass through.
TEST(PlaylistEntry, PathRules) {
    EXPECT_EQ(resolvePlaylistEntry("  ", "/x"), "");
    EXPECT_EQ(resolvePlaylistEntry("a\\b\\..\\c.mp3", "/nowhere/lists"), "/nowhere/lists/a/c.mp3");
    EXPECT_EQ(resolvePlaylistEntry("../../../../up.mp3", "/nowhere"), "/up.mp3");
    EXPECT_EQ(resolvePlaylistEntry("\\\\server\\share\\a.mp3", "/x"), "//server/share/a.mp3");
    EXPECT_EQ(resolvePlaylistEntry("d:\\A\\b.mp3", "/x"), "d:/A/b.mp3");
    EXPECT_EQ(resolvePlaylistEntry("mms://host/a", "/x"), "mms://host/a");
}

}  // namespace
}  // namespace tarvolin
