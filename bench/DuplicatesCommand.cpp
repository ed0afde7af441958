// crateon-duplicates: the duplicate groups among audio files, one TSV line per
// file of a group.
//
//   crateon-duplicates FILE|DIR...
//
// Folders are searched recursively for audio files. A file that cannot be read
// is named on stderr and left out (exit status 1); the others are still searched.

#include "AudioFileArguments.h"
#include "core/Exception.h"
#include "duplicates/DuplicateFinder.h"
#include "duplicates/FileExamination.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

// The files that could be examined; the others are named on stderr.
std::vector<TDuplicateFile> Examine(const QStringList& arguments, bool& allRead) {
    std::vector<TDuplicateFile> files;
    for (const QString& argument : arguments)
        for (const QString& path : AudioFilesOf(argument)) {
            try {
                files.push_back(ExamineFile(path));
            } catch (const Exception& e) {
                std::fprintf(stderr, "crateon-duplicates: %s: %s\n", qPrintable(path),
                             qPrintable(e.Message()));
                allRead = false;
            }
        }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: crateon-duplicates FILE|DIR...\n");
        return 2;
    }
    bool allRead = true;
    const std::vector<TDuplicateFile> files = Examine(arguments, allRead);
    TDuplicateSources sources;
    sources.HashOf = [&](size_t index) { return ContentHash(files[index].Path); };
    sources.AudioOf = [&](size_t index) { return ComparableAudioOf(files[index].Path); };
    sources.SpectrumOf = [&](size_t index) { return PowerSpectrumOf(files[index].Path); };
    std::printf("group\tpath\trelation\tkeep\n");
    int number = 0;
    for (const TDuplicateGroup& group : FindDuplicates(files, sources)) {
        ++number;
        for (const TDuplicateMember& member : group.Members)
            std::printf("%d\t%s\t%s\t%s\n", number, qPrintable(files[member.File].Path),
                        qPrintable(DuplicateRelationName(member.Relation)),
                        member.File == group.Keep() ? "yes" : "no");
    }
    return allRead ? 0 : 1;
}
