#pragma once

#include <QLabel>

class QMouseEvent;

namespace mapvet {

/** A label that reports a left click, shown bold with a pointing-hand cursor, not underlined. */
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace mapvet
