/*
 * Makes media items and playlists for the hidden player. A playlist read from a file keeps its
 * entries as paths beside one slot per entry. A slot is filled from the player's newMedia the
 * first time Item asks for it, and is kept after that. newMedia turns to the reader given by
 * attach and falls back to an item holding only the path, so attach decides whether items carry
 * more than their path.
 */
#include "forms/hidden_player.h"

namespace tarvolin {

namespace {

// The entries of a playlist file; each media item is made on first use.
class FilePlaylist : public LibraryPlaylist {
public:
    FilePlaylist(HiddenPlayer& player, std::string name, std::vector<std::string> paths)
        : player_(player), name_(std::move(name)), paths_(std::move(paths)), items_(paths_.size()) {}
    std::string name() override { return name_; }
    int count() override { return static_cast<int>(paths_.size()); }
    void clear() override {
        paths_.clear();
        items_.clear();
    }
    void insertItem(int index, std::shared_ptr<MediaItem> item) override {
        // A null item leaves both its slot and its path empty, so a later Item call makes an item
        // from an empty path.
        std::string path = item ? item->sourceURL() : std::string();
        // Out-of-range indices append: with 3 entries, index 7 or -1 inserts at 3.
        if (index < 0 || index > count()) index = count();
        paths_.insert(paths_.begin() + index, std::move(path));
        items_.insert(items_.begin() + index, std::move(item));
    }
    std::shared_ptr<MediaItem> Item(int index) override {
        if (index < 0 || index >= count()) return nullptr;
        auto& slot = items_[static_cast<std::size_t>(index)];
        if (!slot) slot = player_.newMedia(paths_[static_cast<std::size_t>(index)]);
        return slot;
    }
    std::string sourceURL(int index) override {
        if (index < 0 || index >= count()) return {};
        return paths_[static_cast<std::size_t>(index)];
    }

private:
    // The playlist must not outlive the player it refers to.
    HiddenPlayer& player_;
    std::string name_;
    std::vector<std::string> paths_;
    std::vector<std::shared_ptr<MediaItem>> items_;
};

}  // namespace

void MemoryPlaylist::insertItem(int index, std::shared_ptr<MediaItem> item) {
    if (index < 0 || index > count()) index = count();
    items_.insert(items_.begin() + index, std::move(item));
}

std::shared_ptr<MediaItem> MemoryPlaylist::Item(int index) {
    if (index < 0 || index >= count()) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

HiddenPlayer::HiddenPlayer() : currentPlaylist(std::make_shared<MemoryPlaylist>()) {
    setVisible(false);
}

void HiddenPlayer::attach(MediaReader* reader, PlaylistCollection* library, PlaylistReader readPlaylist) {
    reader_ = reader;
    library_ = library;
    readPlaylist_ = std::move(readPlaylist);
}

std::shared_ptr<MediaItem> HiddenPlayer::newMedia(const std::string& path) {
    if (reader_) {
        // A null result from the reader falls through to the path-only item.
        if (auto item = reader_->newMedia(path)) return item;
    }
    return std::make_shared<PathOnlyItem>(path);
}

std::shared_ptr<LibraryPlaylist> HiddenPlayer::newPlaylist(const std::string& name, const std::string& url) {
    return newPlaylistOf(name, readPlaylist_ ? readPlaylist_(url) : std::vector<std::string>());
}

std::shared_ptr<LibraryPlaylist> HiddenPlayer::newPlaylistOf(const std::string& name, std::vector<std::string> entries) {
    return std::make_shared<FilePlaylist>(*this, name, std::move(entries));
}

}  // namespace tarvolin
