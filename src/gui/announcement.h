#pragma once
#include <QStringList>
#include <QWidget>

class QTimer;

namespace tarvolin {

// The announcements of a window: a notification a screen reader speaks
// when it is shown, named by the text announced. It takes no room of its own.
class Announcement final : public QWidget {
    Q_OBJECT
public:
    explicit Announcement(QWidget* parent);
    void announce(const QString& text);

private:
    QTimer* delay_;
    QStringList texts_;  // announced and not yet shown
};

}  // namespace tarvolin
