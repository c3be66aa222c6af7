#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace mapvet {

/**
 * File names are bytes, not text: a name that is no valid UTF-8 must still open. A path made
 * by pathFromBytes keeps each byte that is no part of a valid UTF-8 sequence as one of the
 * unpaired surrogates U+DC80 to U+DCFF, which valid UTF-8 never yields, and pathBytes gives
 * back the very bytes it came from. Qt's own conversions turn such bytes into U+FFFD for good,
 * so a path that may hold them is opened through these, never through QFile::encodeName.
 */
QString pathFromBytes(QByteArrayView bytes);

/** The bytes the system knows path by: UTF-8, with the kept bytes of pathFromBytes restored. */
QByteArray pathBytes(const QString &path);

/**
 * path as a message shows it: control characters escaped (\n, \r, \t, \xNN, \uNNNN for the
 * C1 controls and the Unicode line and paragraph separators) and kept bytes as \xNN, so that
 * a name can neither break a message's line nor pass for one.
 */
QString shownPath(const QString &path);

} // namespace mapvet
