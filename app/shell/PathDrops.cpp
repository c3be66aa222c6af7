/*
 * Turns files dropped on the window into path-field texts. An event filter on the window and on
 * each of the three fields answers drag-enter, drag-move and drop events. assignments first tries
 * the dropped-on field's own rule for a single path, then falls back to matching by name. Fields
 * are filled with setText only on the drop itself, so their usual change handling runs.
 */
#include "shell/PathDrops.h"

#include "shell/MainWindow.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <map>

namespace mapvet {

namespace {

using Assignments = std::vector<std::pair<QLineEdit *, QString>>;

QStringList localPaths(const QMimeData &mime)
{
    QStringList paths;
    for (const QUrl &url : mime.urls()) {
        // Non-local URLs are dropped. Separators become native, e.g. C:/maps/a.bmp becomes
        // C:\maps\a.bmp on Windows.
        if (url.isLocalFile())
            paths << QDir::toNativeSeparators(url.toLocalFile());
    }
    return paths;
}

bool isBitmap(const QString &path)
{
    const QFileInfo info(path);
    // The file must exist. Only the last suffix counts, compared without case, so x.tar.BMP
    // qualifies.
    return info.isFile() && info.suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
}

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

} // namespace

PathDrops::PathDrops(QWidget &window, PathFields fields)
    : QObject(&window)
    , m_fields(fields)
{
    // The filter is installed on the window and on each field, so a drop onto a field reaches it
    // before the field's own handling.
    window.setAcceptDrops(true);
    for (QObject *target : std::initializer_list<QObject *> {
             &window, fields.terrain, fields.altitude, fields.definitions })
        target->installEventFilter(this);
}

Assignments PathDrops::assignments(QObject *target, const QMimeData &mime) const
{
    const QStringList paths = localPaths(mime);
    // The static_cast is sound only because target has just matched one of the three QLineEdit
    // pointers.
    if (paths.size() == 1
        && (target == m_fields.terrain || target == m_fields.altitude
            || target == m_fields.definitions)) {
        Assignments toField = assignmentsToField(static_cast<QLineEdit *>(target), paths.first());
        // An empty result means the path does not suit that field, e.g. a folder on the terrain
        // field; the name rule then routes it to definitions.
        if (!toField.empty())
            return toField;
    }
    return assignmentsByName(paths);
}

Assignments PathDrops::assignmentsToField(QLineEdit *field, const QString &path) const
{
    const bool fits = field == m_fields.definitions ? isFolder(path) : isBitmap(path);
    return fits ? Assignments { { field, path } } : Assignments {};
}

Assignments PathDrops::assignmentsByName(const QStringList &paths) const
{
    // Claims are collected per field first, so duplicates can be detected before anything is
    // assigned.
    std::map<QLineEdit *, QStringList> claims;
    for (const QString &path : paths) {
        if (isFolder(path)) {
            claims[m_fields.definitions] << path;
            continue;
        }
        if (!isBitmap(path))
            continue;
        const QString name = QFileInfo(path).fileName();
        const bool terrain = name.contains(QLatin1String("terrain"), Qt::CaseInsensitive);
        const bool altitude = name.contains(QLatin1String("altitude"), Qt::CaseInsensitive);
        // A name with both words or neither is skipped, e.g. terrain_altitude.bmp.
        if (terrain != altitude)
            claims[terrain ? m_fields.terrain : m_fields.altitude] << path;
    }
    Assignments result;
    for (const auto &[field, claimed] : claims) {
        // A field claimed twice, e.g. by two folders, is left out entirely.
        if (claimed.size() == 1)
            result.emplace_back(field, claimed.first());
    }
    return result;
}

bool PathDrops::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    // Plain text keeps the fields' own handling: it is inserted where it is dropped.
    if (!drop->mimeData()->hasUrls())
        return false;
    const Assignments fields = assignments(watched, *drop->mimeData());
    // The event is consumed while ignored, so the field cannot accept a drop that fits nowhere.
    if (fields.empty()) {
        drop->ignore();
        return true;
    }
    // DragEnter and DragMove are accepted as well, so the cursor shows the drop as allowed; texts
    // change only on Drop.
    drop->acceptProposedAction();
    if (type == QEvent::Drop) {
        for (const auto &[field, path] : fields)
            field->setText(path);
    }
    return true;
}

} // namespace mapvet
