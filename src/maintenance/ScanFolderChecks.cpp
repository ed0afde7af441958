/*
 * Checks a folder the user picked before it joins the scan list. CheckScanFolder trims a typed
 * path unless the untrimmed text already names a folder, and normalizes it with AsScanFolder. It
 * then tests the folder itself: absolute, a decodable name, an existing directory. Only when that
 * passes does it compare the folder with the listed entries. LiesUnderFolder is the prefix test
 * that refuses a folder nested inside one already listed.
 */
#include "maintenance/ScanFolderChecks.h"

#include "core/FormatText.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A name the file system gave in bytes that are not UTF-8 reaches the program
// with replacement characters, and no longer leads back to the folder.
bool HasUndecodableName(const QString& path) {
    return path.contains(QChar::ReplacementCharacter);
}

// The tests run in order and the first failure wins. The file-not-folder test comes before the
// existence test, so a plain file gets its own message instead of "does not exist".
QString ProblemOfFolderItself(const QString& folder) {
    if (!QDir::isAbsolutePath(folder))
        return QStringLiteral("You can only add fully qualified directory names that start with /.");
    if (HasUndecodableName(folder))
        return FormatText(
            QStringLiteral("The name of the folder %s is not valid text (UTF-8), so Crateon cannot "
                           "find it again to scan it. Please rename the folder and add it again."),
            {folder});
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return FormatText(
            QStringLiteral("%s is a file, not a folder. Please choose the folder that holds your "
                           "samples."),
            {QDir::cleanPath(folder)});
    if (!info.isDir())
        return FormatText(QStringLiteral("The folder %s does not exist or is not currently available."),
                          {folder});
    return {};
}

// Returns the first conflict in list order. Each listed entry is normalized before comparing, so
// "/a" and "/a/" count as the same folder. Equality is tested first, so an identical entry gets
// the "already in the list" message. Without that order, LiesUnderFolder would also match it. Only
// the new folder lying under a listed one is tested here, not a listed one lying under the new
// folder.
QString ProblemWithListed(const QString& folder, const QStringList& listed, int replacing) {
    for (int i = 0; i < listed.size(); ++i) {
        if (i == replacing)
            continue;
        const QString other = AsScanFolder(listed[i]);
        if (other == folder)
            return FormatText(QStringLiteral("The folder %s is already in the list."), {folder});
        if (LiesUnderFolder(folder, other))
            return FormatText(
                QStringLiteral("The folder %s lies inside %s, which is already in the list: its "
                               "samples are scanned with that folder."),
                {folder, other});
    }
    return {};
}

} // namespace

QString AsScanFolder(const QString& path) {
    const QString cleaned = QDir::cleanPath(path);
    return cleaned.endsWith(QLatin1Char('/')) ? cleaned : cleaned + QLatin1Char('/');
}

// Example: path /s/Kicks2/ and folder /s/Kicks. The prefix matches, but folder has no trailing
// "/", the sizes differ, and the next character is "2", so the result is false. Folders from
// AsScanFolder always end with "/", so for them the second test already decides.
bool LiesUnderFolder(const QString& path, const QString& folder) {
    if (!path.startsWith(folder))
        return false;
    return folder.endsWith(QLatin1Char('/')) || path.size() == folder.size() ||
           path.at(folder.size()) == QLatin1Char('/');
}

TScanFolderCheck CheckScanFolder(const QString& picked, const QStringList& listed, int replacing) {
    // Blanks around a typed path are dropped, unless the folder's name really has them.
    const QString path = QFileInfo(picked).isDir() ? picked : picked.trimmed();
    // The folder kept in the result is normalized, while the folder's own checks see the path as
    // given. The comparison with the list runs only when the folder itself has no problem, so at
    // most one message comes back.
    TScanFolderCheck check{AsScanFolder(path), ProblemOfFolderItself(path)};
    if (check.Problem.isEmpty())
        check.Problem = ProblemWithListed(check.Folder, listed, replacing);
    return check;
}
