#pragma once

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class QLineEdit;
class QMimeData;

namespace mapvet {

class TForm1;

/**
 * Files dropped on the main window fill its path fields, as if their paths were typed (so the
 * fields validate as usual): a .bmp file dropped on Edit1 or Edit2, or a folder on Edit3,
 * goes into that field. Anything else goes by name, wherever on the window it is dropped: a
 * bitmap whose name says "terrain" to Edit1, one that says "altitude" to Edit2 (either case),
 * a folder to Edit3. What fits nowhere is refused; a field two items claim is left as it is.
 */
class PathDrops : public QObject
{
    Q_OBJECT

public:
    explicit PathDrops(TForm1 &form);

    /** The fields a drop of mime onto target would fill, with their new texts. */
    std::vector<std::pair<QLineEdit *, QString>> assignments(
        QObject *target, const QMimeData &mime) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<std::pair<QLineEdit *, QString>> assignmentsToField(
        QLineEdit *field, const QString &path) const;
    std::vector<std::pair<QLineEdit *, QString>> assignmentsByName(const QStringList &paths) const;

    TForm1 &m_form;
};

} // namespace mapvet
