/*
 * Reads the version facts the build stamps in, or facts handed to CreateWithMock, and derives
 * names and version numbers from them. Without any facts each accessor falls back: fixed names for
 * maker and product, empty text, zero for every number and no beta.
 */
#include "core/VersionInfo.h"

#include "core/FormatText.h"

#include <BuildInfo.h>
#include <QStringList>

TFileVersionInfo TFileVersionInfo::OfThisProgram() {
    return {QString::fromUtf8(BuildInfo::CompanyName), QString::fromUtf8(BuildInfo::ProductName),
            QString::fromUtf8(BuildInfo::FileVersion), QString::fromUtf8(BuildInfo::LegalCopyright),
            BuildInfo::IsPreRelease};
}

TVersionInfo::TVersionInfo()
    : FFileVersionInfo(std::make_unique<TFileVersionInfo>(TFileVersionInfo::OfThisProgram())) {}

TVersionInfo TVersionInfo::CreateWithMock(std::unique_ptr<TFileVersionInfo> MockFileVersionInfo) {
    return TVersionInfo(std::move(MockFileVersionInfo));
}

QString TVersionInfo::CompanyName() const {
    return FFileVersionInfo ? FFileVersionInfo->CompanyName : QStringLiteral("Vellmark");
}

QString TVersionInfo::ProductName() const {
    return FFileVersionInfo ? FFileVersionInfo->ProductName : QStringLiteral("Crateon");
}

QString TVersionInfo::LegalCopyright() const {
    return FFileVersionInfo ? FFileVersionInfo->LegalCopyright : QString();
}

int TVersionInfo::VersionNumber(int index) const {
    if (!FFileVersionInfo)
        return 0;
    QString version = FFileVersionInfo->FileVersion;
    const QStringList parts = version.replace(QLatin1Char(','), QLatin1Char('.')).split(QLatin1Char('.'));
    const qsizetype at = index < 0 ? parts.size() - 1 : index;
    if (at < 0 || at >= parts.size())
        return 0;
    bool ok = false;
    const int number = parts[at].trimmed().toInt(&ok);
    // A part that is not a whole number, such as "0b", gives 0.
    return ok ? number : 0;
}

QString TVersionInfo::VersionString() const {
    if (!FFileVersionInfo)
        return {};
    QString text = FormatText(QStringLiteral("%d.%d"), {VersionMajor(), VersionMinor()});
    // The build number is shown only for a beta, and only when it is not zero: "1.4 beta (build
    // 13)".
    if (IsBeta()) {
        text += QStringLiteral(" beta");
        if (BuildNumber() != 0)
            text += FormatText(QStringLiteral(" (build %d)"), {BuildNumber()});
    }
    return text;
}

bool IsBetaVersion() {
    return TVersionInfo().IsBeta();
}
