/*
 * Hands out media items that answer from the reader's map of known files, for code that expects
 * the real media layer. Each item keeps only a reference to the reader and its path, and looks the
 * file up again on every call. A file added, changed or forgotten through the reader, or written
 * by another item of the same path, therefore shows in every item at once. Each setItemInfo
 * attempt is appended to writes, whether or not it changed the map.
 */
#include "support/fake_media.h"

namespace tarvolin {

// Items refer to the reader, so the reader must outlive every item newMedia gave out.
class FakeMediaItem : public MediaItem {
public:
    FakeMediaItem(FakeMediaReader& reader, std::string path) : reader_(reader), path_(std::move(path)) {}

    // A file that cannot be reached answers nothing, as the real layer's.
    std::string getItemInfo(const std::string& name) override {
        return unreachable() ? std::string() : reader_.attribute(path_, name);
    }

    bool setItemInfo(const std::string& name, const std::string& value) override {
        FakeMediaReader::Write write{path_, name, value, false};
        FakeMediaFile* file = reader_.find(path_);
        // A write is accepted only for a known path whose file is not read-only and whose name is
        // in neither read-only list; an unknown path is refused and not added.
        if (file && !file->readOnly && !FakeMediaReader::isReadOnlyName(name) &&
            file->readOnlyNames.count(name) == 0) {
            // "Year" is written as the date and read back as "WM/Year".
            file->attributes[name == "Year" ? "WM/Year" : name] = value;
            write.accepted = true;
        }
        reader_.writes.push_back(write);
        return write.accepted;
    }

    bool isReadOnlyItem(const std::string& name) override {
        // True exactly when setItemInfo would refuse the same name, unknown paths included.
        FakeMediaFile* file = reader_.find(path_);
        return !file || file->readOnly || FakeMediaReader::isReadOnlyName(name) ||
               file->readOnlyNames.count(name) != 0;
    }

    double duration() override {
        FakeMediaFile* file = reader_.find(path_);
        return file && !file->unreachable ? file->duration : 0;
    }

    std::string sourceURL() override { return path_; }

    bool unreachable() override {
        FakeMediaFile* file = reader_.find(path_);
        // An unknown path counts as reachable, though its duration and attributes still come back
        // as 0 and "".
        return file && file->unreachable;
    }

private:
    FakeMediaReader& reader_;
    std::string path_;
};

FakeMediaFile& FakeMediaReader::add(const std::string& path, double duration,
                                    std::map<std::string, std::string> attributes) {
    FakeMediaFile& file = files_[path];
    // Resetting to a default file clears readOnly, readOnlyNames and unreachable left by an
    // earlier add of the same path.
    file = FakeMediaFile{};
    file.duration = duration;
    file.attributes = std::move(attributes);
    return file;
}

void FakeMediaReader::set(const std::string& path, const std::string& name, const std::string& value) {
    files_[path].attributes[name] = value;
}

FakeMediaFile* FakeMediaReader::find(const std::string& path) {
    auto it = files_.find(path);
    // The pointer stays valid until forget erases that path; add keeps the same map entry.
    return it == files_.end() ? nullptr : &it->second;
}

std::string FakeMediaReader::attribute(const std::string& path, const std::string& name) const {
    auto file = files_.find(path);
    if (file == files_.end()) return "";
    auto it = file->second.attributes.find(name);
    return it == file->second.attributes.end() ? std::string() : it->second;
}

std::shared_ptr<MediaItem> FakeMediaReader::newMedia(const std::string& path) {
    if (onRead) onRead(path);
    ++newMediaCalls;
    {
        // The list is locked because workers call newMedia concurrently; the counter is atomic and
        // needs no lock.
        std::lock_guard<std::mutex> lock(pathsMutex_);
        newMediaPaths.push_back(path);
    }
    return std::make_shared<FakeMediaItem>(*this, path);
}

bool FakeMediaReader::isReadOnlyName(const std::string& name) {
    return name == "Bitrate" || name == "Filesize" || name == "MediaType";
}

}  // namespace tarvolin
