#pragma once

#include <QString>
#include <memory>

// The version facts the build stamps into the program.
struct TFileVersionInfo {
    QString CompanyName;
    QString ProductName;
    QString FileVersion; // "1.4.0.13"
    QString LegalCopyright;
    bool IsPreRelease = false;

    static TFileVersionInfo OfThisProgram();
};

// Reads the program's version: maker and product names (which also name the
// data folder) and the version text shown on the splash and about windows.
class TVersionInfo {
public:
    TVersionInfo();
    // Uses the given facts instead of the program's own; none means "unknown".
    static TVersionInfo CreateWithMock(std::unique_ptr<TFileVersionInfo> MockFileVersionInfo);

    QString CompanyName() const;
    QString ProductName() const;
    int VersionMajor() const { return VersionNumber(0); }
    int VersionMinor() const { return VersionNumber(1); }
    int BuildNumber() const { return VersionNumber(-1); }
    bool IsBeta() const { return FFileVersionInfo && FFileVersionInfo->IsPreRelease; }
    QString LegalCopyright() const;
    QString VersionString() const;

private:
    explicit TVersionInfo(std::unique_ptr<TFileVersionInfo> info) : FFileVersionInfo(std::move(info)) {}
    // The number at index of the file version (-1 = the last); 0 when it is not a number.
    int VersionNumber(int index) const;

    std::unique_ptr<TFileVersionInfo> FFileVersionInfo;
};

bool IsBetaVersion();
