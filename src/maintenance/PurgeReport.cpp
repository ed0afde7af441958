/*
 * Turns the found samples into the IDs to remove, picks those carrying annotations, and writes the
 * question and the closing summary about them. Every name list stops after NamesShown entries and
 * counts the rest, so a box stays a screenful whatever the number of samples.
 */
#include "maintenance/PurgeReport.h"

#include "core/CRUtils.h"
#include "core/FormatText.h"

namespace {

// A box or a page holds a screenful of names; the rest are counted.
constexpr qsizetype NamesShown = 15;

QString NameList(const QList<TObsoleteSample>& samples) {
    QStringList lines;
    // With 20 samples, 15 lines are named and a 16th reads "and 5 more"; with 15 or fewer there is
    // no closing line.
    for (qsizetype i = 0; i < samples.size() && i < NamesShown; ++i)
        lines.append(samples[i].FileName + QStringLiteral(" (in ") + samples[i].Path + QLatin1Char(')'));
    if (samples.size() > NamesShown)
        lines.append(
            FormatText(QStringLiteral("and %s more"), {IntegerToGroupedText(samples.size() - NamesShown)}));
    return lines.join(QStringLiteral("\r\n"));
}

QString SamplesCount(qsizetype count) {
    // PluralText picks the word's form from the count.
    return IntegerToGroupedText(count) + QLatin1Char(' ') + PluralText(count, QStringLiteral("sample"));
}

} // namespace

QList<qint64> SampleIDs(const QList<TObsoleteSample>& samples) {
    QList<qint64> ids;
    ids.reserve(samples.size());
    for (const TObsoleteSample& sample : samples)
        ids.append(sample.ID);
    return ids;
}

// Keeps the order of samples; the set only answers which IDs carry annotations.
QList<TObsoleteSample> AnnotatedOnes(const QList<TObsoleteSample>& samples,
                                     const QSet<qint64>& annotatedIDs) {
    QList<TObsoleteSample> annotated;
    for (const TObsoleteSample& sample : samples)
        if (annotatedIDs.contains(sample.ID))
            annotated.append(sample);
    return annotated;
}

QString RemoveAnnotatedQuestion(const QList<TObsoleteSample>& annotated) {
    return FormatText(
        QStringLiteral("%s of these samples %s ratings, comments, tags or groups, which are lost with "
                       "them:\r\n\r\n%s\r\n\r\nRemove these as well? Answer No to remove only "
                       "the others."),
        {IntegerToGroupedText(annotated.size()),
         annotated.size() == 1 ? QStringLiteral("carries") : QStringLiteral("carry"), NameList(annotated)});
}

// removed counts all samples taken out, annotatedRemoved names the annotated ones among them, and
// annotatedKept counts annotated ones left in the library; an empty list or a zero count adds no
// sentence.
QString PurgeSummaryText(qsizetype removed, const QList<TObsoleteSample>& annotatedRemoved,
                         qsizetype annotatedKept) {
    QString text = FormatText(QStringLiteral("%s removed from the library."), {SamplesCount(removed)});
    if (!annotatedRemoved.isEmpty())
        text += QStringLiteral(" These carried ratings, comments, tags or groups:\r\n\r\n") +
                NameList(annotatedRemoved);
    if (annotatedKept > 0)
        text += FormatText(QStringLiteral("\r\n\r\n%s with ratings, comments, tags or groups kept."),
                           {SamplesCount(annotatedKept)});
    return text;
}
