#pragma once

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class QLineEdit;
class QMimeData;
class QWidget;

namespace mapvet {

/** The three path fields a drop can fill. */
struct PathFields
{
    QLineEdit *terrain = nullptr;
    QLineEdit *altitude = nullptr;
    QLineEdit *definitions = nullptr;
};

/**
 * Files dropped on a window fill its path fields, as if their paths were typed (so the fields
 * validate as usual): a .bmp file dropped on the terrain or the altitude field, or a folder on
 * the definitions field, goes into that field. Anything else goes by name, wherever on the
 * window it is dropped: a bitmap whose name says "terrain" to the terrain field, one that says
 * "altitude" to the altitude field (either case), a folder to the definitions field. What fits
 * nowhere is refused; a field two items claim is left as it is. A child of the window.
 */
class PathDrops : public QObject
{
    Q_OBJECT

public:
    PathDrops(QWidget &window, PathFields fields);

    /** The fields a drop of mime onto target would fill, with their new texts. */
    std::vector<std::pair<QLineEdit *, QString>> assignments(
        QObject *target, const QMimeData &mime) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<std::pair<QLineEdit *, QString>> assignmentsToField(
        QLineEdit *field, const QString &path) const;
    std::vector<std::pair<QLineEdit *, QString>> assignmentsByName(const QStringList &paths) const;

    PathFields m_fields;
};

} // namespace mapvet
