// Every window of the front end at its design size shows its texts whole:
// the main window on each of its pages, the compact, video, snooze,
// information and splash windows, with a large collection loaded and
// playing, then with a class chosen for play and playing back through the
// history (the program's longest captions).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gui_program.h"
#include "support/big_collection.h"
#include "support/media_fixtures.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/virtual_loop.h"
#include "text_fit.h"

namespace tarvolin {
namespace {

using testing::cutTexts;
using testing::GuiProgram;

// A collection of five-digit size in every class, over a hundred gigabytes
// and forty days long, saved as the last collection by an earlier
// run of the program on `folder`; its first ten tracks are real files,
// which `media` knows.
void saveLastCollection(const std::string& folder, FakeMediaReader& media) {
    VirtualLoop loop;
    ScriptedDialogs dialogs;
    FakeMediaReader noMedia;
    SimEngineFactory engines(loop, &noMedia);
    FakeDesktop desktop;
    FakeTray tray;
    Program earlier(Services{loop, dialogs, engines, noMedia, desktop, tray, {}, {}, ""}, folder);
    makeBigCollection(earlier, 12000);
    std::filesystem::create_directories(folder + "music");
    for (int i = 0; i < 10; ++i) {
        const std::string path = folder + "music/Καλλιτέχνης - Τραγούδι " + std::to_string(i + 1) + ".wav";
        fixtures::WavOptions wav;
        wav.pcm.seconds = 0.02;
        fixtures::writeWav(path, wav);
        media.add(path, 300, {{"MediaType", "audio"}, {"Title", "Τραγούδι"}});
        earlier.Form1.List2.setList(i, path);
    }
    // Ten megabytes a track, and nothing played yet.
    CollectionData& d = earlier.collection.d;
    std::fill(d.TrackSize.begin(), d.TrackSize.end(), Currency::fromInteger(10));
    std::fill(d.PlayOrder.begin(), d.PlayOrder.end(), 0);
    d.PlayedCount = d.MaxPlayedCount = d.CurrentTrack = 0;
    earlier.collection.Save_Collection(false, true);
    earlier.collection.Save_Last_Collection();
}

class LegibleWindows : public ::testing::Test {
protected:
    void SetUp() override {
        startFolder_ = std::filesystem::current_path();
        gp_ = std::make_unique<GuiProgram>();
        saveLastCollection(gp_->dir.path(), gp_->media);
        Program& p = gp_->program;
        // The program starts with the collection, then plays its first
        // track and the next two, one after the other.
        p.Form1.Load.raise();
        settle(100);
        if (p.Form1.MnuMoreRandom.Checked()) p.Form1.MnuMoreRandom.click();
        p.Form1.Command11.click();
        settle(300);
        for (int i = 0; i < 2; ++i) {
            p.Form1.Command3[0].click();
            settle(300);
        }
    }
    void TearDown() override {
        setScreenArea([](const QWidget&) { return QRect(0, 0, 1920, 1080); });
        gp_.reset();
        std::filesystem::current_path(startFolder_);
    }

    void settle(int ms) { gp_->loop.wait(ms); }

    // Each window is drawn at `zoom` of its design from now on: the
    // screen's area is just that large for it.
    void zoomTo(double zoom) {
        zoom_ = zoom;
        Program& p = gp_->program;
        setScreenArea([this, &p, zoom](const QWidget& w) {
            const QSize frame = w.frameGeometry().size() - w.size();
            for (Form* f : std::initializer_list<Form*>{&p.Form1, &p.Form4, &p.Form2, &p.Form5, &p.Form3, &p.frmSplash})
                if (gp_->view(*f).window() == &w)
                    return QRect(0, 0, static_cast<int>(std::ceil(f->Width() / 15 * zoom)) + frame.width(),
                                 static_cast<int>(std::ceil(f->Height() / 15 * zoom)) + frame.height());
            return QRect(0, 0, 1920, 1080);
        });
    }

    void showAtDesignSize(Form& f) {
        f.Show();
        gp_->view(f).syncWindow(Property::Geometry);
        settle(50);
        const FormWindow* w = gp_->view(f).window();
        EXPECT_NEAR(w->width(), f.Width() / 15 * zoom_, 1) << f.objectName();
        EXPECT_NEAR(w->height(), f.Height() / 15 * zoom_, 1) << f.objectName();
    }

    // Shows every page of the main window, then every other window, each at
    // its design size, and hands each to `look` with its name ("Form1",
    // "Form1_page2", "Form4", ...).
    void forEachWindow(const std::function<void(FormWindow&, const std::string&)>& look) {
        Program& p = gp_->program;
        auto* pages = qobject_cast<QTabWidget*>(gp_->view(p.Form1).widget("MultiPage1"));
        ASSERT_TRUE(pages);
        for (int page = 0; page < p.Form1.MultiPage1.PageCount(); ++page) {
            p.Form1.MultiPage1.setValue(page);
            ASSERT_EQ(pages->currentIndex(), page);
            showAtDesignSize(p.Form1);
            look(*gp_->view(p.Form1).window(), page == 0 ? "Form1" : "Form1_page" + std::to_string(page));
        }
        p.Form1.MultiPage1.setValue(0);
        for (Form* f : std::initializer_list<Form*>{&p.Form4, &p.Form2, &p.Form5, &p.Form3, &p.frmSplash}) {
            showAtDesignSize(*f);
            look(*gp_->view(*f).window(), gp_->view(*f).name());
            f->Hide();
        }
    }

    // The texts cut in any window.
    std::vector<std::string> cutEverywhere() {
        std::vector<std::string> all;
        forEachWindow([&all](FormWindow& w, const std::string& name) {
            for (const std::string& cut : cutTexts(&w)) all.push_back(name + ": " + cut);
        });
        return all;
    }

    static std::string joined(const std::vector<std::string>& lines) {
        std::string s;
        for (const std::string& l : lines) s += l + "\n";
        return s;
    }

    std::unique_ptr<GuiProgram> gp_;
    std::filesystem::path startFolder_;
    double zoom_ = 1.0;
};

TEST_F(LegibleWindows, EveryTextShowsWholeWhilePlayingAndInClassPlayGoingBack) {
    std::vector<std::string> cuts = cutEverywhere();
    EXPECT_TRUE(cuts.empty()) << joined(cuts);

    // Class S alone is played, and the player goes back one track.
    Program& p = gp_->program;
    p.collection.MnuFavor_Play(5);
    p.Form1.Command3[1].click();
    settle(300);
    // As the timer's tick does while a track plays.
    p.collection.Show_Time_Totals();
    ASSERT_NE(p.Form1.Label6.Caption().find("[in backtracking]"), std::string::npos) << p.Form1.Label6.Caption();
    ASSERT_TRUE(p.Form1.Label2[1].Visible());
    cuts = cutEverywhere();
    EXPECT_TRUE(cuts.empty()) << joined(cuts);
}

// The marks that do not fit beside their texts: a check box's or option
// button's mark taller than its control, a list's check mark taller than
// its rows.
std::vector<std::string> marksCut(QWidget* window) {
    std::vector<std::string> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        const std::string where = w->accessibleDescription().toStdString();
        int mark = 0, room = 0;
        if (qobject_cast<QCheckBox*>(w)) mark = w->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w);
        else if (qobject_cast<QRadioButton*>(w)) mark = w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, w);
        room = w->height();
        if (auto* list = qobject_cast<QListView*>(w); list && list->model() && list->model()->rowCount() > 0 &&
                                                        (list->model()->flags(list->model()->index(0, 0)) & Qt::ItemIsUserCheckable)) {
            mark = w->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w);
            room = list->sizeHintForRow(0);
        }
        if (mark > room)
            out.push_back(where + ": a mark of " + std::to_string(mark) + " px in " + std::to_string(room) + " px");
    }
    return out;
}

// Drawn smaller than its design, as small as a window's texts stay legible
// (three quarters), or a little larger, every window still shows its texts
// and marks whole: the style's margins shrink with the texts.
TEST_F(LegibleWindows, EveryTextAndMarkShowsWholeInAWindowDrawnSmallerThanItsDesign) {
    for (double zoom : {0.75, 0.875}) {
        zoomTo(zoom);
        std::vector<std::string> all;
        forEachWindow([&all, zoom](FormWindow& w, const std::string& name) {
            const std::string at = name + " at " + std::to_string(zoom) + ": ";
            for (const std::string& cut : cutTexts(&w)) all.push_back(at + cut);
            for (const std::string& cut : marksCut(&w)) all.push_back(at + cut);
        });
        EXPECT_TRUE(all.empty()) << joined(all);
    }
}

// What stands off the place its window's design gives it: a list row cut by
// the list's edge or scroll bar, a frame's control on its title or line, a
// one-line caption off the middle of the box beside it or of its own
// coloured row, the splash frame short of its window, "Return" on two lines.
std::vector<std::string> misplaced(QWidget* window, const std::string& name) {
    std::vector<std::string> out;
    auto where = [](const QWidget* w) { return w->accessibleDescription().toStdString(); };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->accessibleDescription().isEmpty()) continue;
        if (auto* list = qobject_cast<QListView*>(w)) {
            const int row = list->fontMetrics().height() + 2;
            if (list->viewport()->height() % row != 0)
                out.push_back(where(w) + ": rows of " + std::to_string(row) + " px in " +
                              std::to_string(list->viewport()->height()) + " px");
        } else if (auto* frame = qobject_cast<QGroupBox*>(w); frame && !frame->title().isEmpty()) {
            // The line: the first row, on the right, that is not background.
            QImage img(frame->size(), QImage::Format_RGB32);
            img.fill(Qt::magenta);
            frame->render(&img, {}, {}, QWidget::DrawWindowBackground);
            int line = 0;
            while (line + 1 < img.height() && img.pixel(img.width() - 3, line) == img.pixel(img.width() - 3, 0)) ++line;
            const int clear = std::max(line + 2, frame->fontMetrics().height());
            for (QWidget* c : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (c->isVisibleTo(window) && c->y() < clear)
                    out.push_back(where(c) + ": at " + std::to_string(c->y()) + " on the title or line of " + where(w));
        } else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && !label->wordWrap()) {
            const QRect l = label->geometry();
            const int text = l.top() + QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                                                           {1, label->fontMetrics().height()}, label->contentsRect())
                                           .center()
                                           .y();
            // Level with a box just beside it, else with its own coloured row.
            int middle = label->autoFillBackground() ? l.center().y() : text;
            for (QWidget* box : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const QRect b = box->geometry();
                if ((qobject_cast<QLineEdit*>(box) || qobject_cast<QComboBox*>(box)) && box->isVisibleTo(window) &&
                    b.left() >= l.right() && b.left() - l.right() < 40 && b.top() < l.bottom() && l.top() < b.bottom())
                    middle = b.center().y();
            }
            if (std::abs(text - middle) > 1)
                out.push_back(where(w) + " '" + label->text().toStdString() + "': " + std::to_string(text - middle) +
                              " px off the middle");
        }
    }
    if (name == "frmSplash") {
        QWidget* frame = window->findChild<QGroupBox*>();
        if (frame->geometry() != frame->parentWidget()->rect()) out.push_back("frmSplash: Frame1 short of its window");
    }
    for (auto* button : window->findChildren<QPushButton*>("Command15_2"))
        if (auto* caption = button->findChild<QLabel*>();
            caption && caption->heightForWidth(caption->width()) > caption->fontMetrics().height() + 1)
            out.push_back(name + " Command15_2 '" + caption->text().toStdString() + "': on two lines");
    return out;
}

TEST_F(LegibleWindows, EveryControlSitsWhereItsDesignPutsIt) {
    std::vector<std::string> all;
    forEachWindow([&all](FormWindow& w, const std::string& name) {
        for (const std::string& m : misplaced(&w, name)) all.push_back(name + ": " + m);
    });
    EXPECT_TRUE(all.empty()) << joined(all);
}

// Pictures of every window in the same state, for looking at the layout
// (tools/screenshot.sh runs this on a virtual display; not part of the
// normal run).
class WindowPictures : public LegibleWindows {};

TEST_F(WindowPictures, DISABLED_SaveEveryWindow) {
    const char* out = std::getenv("TARVOLIN_SHOT_DIR");
    ASSERT_TRUE(out && *out) << "TARVOLIN_SHOT_DIR names the folder for the pictures";
    QDir().mkpath(out);
    forEachWindow([out](FormWindow& w, const std::string& name) {
        const QString file = QString(out) + "/" + QString::fromStdString(name) + ".png";
        EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
    });
}

}  // namespace
}  // namespace tarvolin
