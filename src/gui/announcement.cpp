#include "gui/announcement.h"

#include <QAccessibleWidget>
#include <QTimer>

#include "gui/binders.h"

namespace tarvolin {

namespace {

// Told to assistive technology as a notification.
const AccessibleKind kAnnouncements([](const QString& className, QWidget* w) -> QAccessibleInterface* {
    if (className != QLatin1String(Announcement::staticMetaObject.className())) return nullptr;
    return new QAccessibleWidget(w, QAccessible::Notification);
});

}  // namespace

// A screen reader passes over notifications that appear while the window
// floods it with changes (a folder add, a list filled): the texts are shown
// a moment after the last was announced, together (each once), so that a
// result told just before another one is not lost. It is hidden again soon
// after, or the window shown anew would have it told once more.
constexpr int kAnnouncementDelayMs = 700;
constexpr int kAnnouncementShownMs = 2000;

Announcement::Announcement(QWidget* parent) : QWidget(parent), delay_(new QTimer(this)) {
    setObjectName("announcement");
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
    delay_->setSingleShot(true);
    delay_->setInterval(kAnnouncementDelayMs);
    // Shown anew with each text: the screen reader speaks a notification
    // as it appears.
    connect(delay_, &QTimer::timeout, this, [this] {
        hide();
        setAccessibleName(texts_.join(QLatin1Char('\n')));
        texts_.clear();
        show();
        QTimer::singleShot(kAnnouncementShownMs, this, [this] {
            if (!delay_->isActive()) hide();
        });
    });
}

void Announcement::announce(const QString& text) {
    if (text.isEmpty() || texts_.contains(text)) return;
    texts_ << text;
    delay_->start();
}

}  // namespace tarvolin
