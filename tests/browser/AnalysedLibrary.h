#pragma once

#include "BrowseFixture.h"

#include "../duplicates/SoundFixtures.h"
#include "db/RowIds.h"

// A library of sound files made on the spot, each analysed as the background
// analysis would have done it, before the main window opens.
class TAnalysedLibraryTest : public TBrowseTest {
protected:
    void SetUp() override;

    // Writes the sound to folder/name.extension under the test's folder, adds its
    // sample and stores its analysis.
    SampleId AddAnalysed(const QString& folder, const QString& name, const std::vector<float>& sound,
                         const QString& extension = QStringLiteral("wav"), int rating = 0);
    // A sample of a file written the same way whose analysis has not run yet.
    SampleId AddUnanalysed(const QString& folder, const QString& name, const std::vector<float>& sound);
    QString FolderPath(const QString& folder) const;

private:
    SampleId AddFile(const QString& folder, const QString& name, const std::vector<float>& sound,
                     const QString& extension, int rating);
};
