#pragma once
// A program's services with the real playlist-file reader and player
// library, for the suites that link the tags library.
#include <memory>
#include <string>

#include "platform/tags/library_folder.h"
#include "support/program_harness.h"

namespace tarvolin {

inline Services withPlaylists(ProgramHarness& h, Services s) {
    s.makeLibrary = [&h](const std::string& folder) -> std::unique_ptr<PlaylistCollection> {
        return std::make_unique<LibraryFolder>(folder, &h.media);
    };
    s.readPlaylist = [](const std::string& path) { return readPlaylistFile(path); };
    return s;
}

}  // namespace tarvolin
