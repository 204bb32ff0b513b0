/*
 * Cuts a text at Qt's grapheme boundaries, then rejoins flags that were split in two.
 */
#include "App/design/GraphemeClusters.h"

#include <QTextBoundaryFinder>

namespace quiventra {

namespace {

// One regional indicator takes two UTF-16 units, a whole flag four, so size 2 means an unpaired
// half.
bool isLoneRegionalIndicator(const QString& cluster) {
    const char32_t first = GraphemeClusters::base(cluster);
    return cluster.size() == 2 && first >= 0x1F1E6 && first <= 0x1F1FF;
}

} // namespace

QStringList GraphemeClusters::split(const QString& text) {
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    bool openFlag = false;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        const QString cluster = text.mid(start, end - start);
        start = end;
        // Qt 6.4 splits a flag's two regional indicators when an emoji comes right before them.
        const bool lone = isLoneRegionalIndicator(cluster);
        // Closing the flag after one join keeps neighbours apart: four lone halves A, B, C, D
        // become AB and CD.
        if (lone && openFlag) {
            clusters.back() += cluster;
            openFlag = false;
            continue;
        }
        openFlag = lone;
        clusters.append(cluster);
    }
    return clusters;
}

char32_t GraphemeClusters::base(const QString& cluster) {
    if (cluster.isEmpty())
        return 0;
    const QChar first = cluster.front();
    // An unpaired surrogate falls through and is returned as its own code unit.
    if (first.isHighSurrogate() && cluster.size() > 1 && cluster.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, cluster.at(1));
    return first.unicode();
}

} // namespace quiventra
