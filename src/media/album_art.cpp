// The album art of the track whose information is shown.
#include "app/program.h"
#include "media/media_files.h"

namespace tarvolin {

std::string MediaFiles::albumArtOf(const std::string& infoFile) {
    std::string name;
    CollectionStore::File_Name_Of_Path(infoFile, name);
    const std::string folder = infoFile.substr(0, infoFile.size() - (infoFile.empty() ? 0 : name.size()));
    // Without a folder of its own (no file shown, or a path kept as text
    // from another system) the track has no pictures: nothing is looked
    // up in the folder the program runs in.
    if (folder.empty() || folder.front() != '/') return "";
    for (const char* picture : {"AlbumArtSmall.jpg", "Folder.jpg"}) {
        if (CollectionStore::File_Exists(folder + picture)) return folder + picture;
    }
    return "";
}

void MediaFiles::Show_Album_Art() {
    // The folder is looked at away from the window's thread; a folder that
    // does not answer has no picture. A picture shown meanwhile stays.
    const std::string infoFile = app.collection.d.InfoFile;
    const std::uint64_t shown = artShown_;
    const std::string art =
        app.fileWork().run<std::string>(infoFile, [infoFile] { return albumArtOf(infoFile); }).value_or("");
    if (shown == artShown_) showAlbumArt(art);
}

void MediaFiles::showAlbumArt(const std::string& path) {
    ++artShown_;
    PictureBox& main = app.Form1.Picture1;
    PictureBox* compact = app.Form4.Picture1.get(0);
    PictureBox* fallback = app.Form4.Picture1.get(1);

    main.Cls();
    main.setPicture("");
    if (compact) {
        compact->Cls();
        compact->setPicture("");
    }

    if (path.empty()) {
        const std::string own = fallback ? fallback->Picture() : std::string();
        main.setPicture(own);
        if (compact) compact->setPicture(own);
        return;
    }
    // Stretched over the whole box; the compact window shows the same picture.
    main.setPicture(path);
    main.setScaleMode(3);
    main.PaintPicture(path, 0, 0, main.Width() / 15, main.Height() / 15);
    if (compact) {
        compact->setPicture(path);
        compact->setScaleMode(3);
        compact->PaintPicture(path, 0, 0, compact->Width() / 15, compact->Height() / 15);
    }
}

}  // namespace tarvolin
