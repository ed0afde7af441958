/*
 * Builds a large sample library whose content repeats from run to run, and caches it as a database
 * file in the system temporary folder. FillRealisticLibrary seeds one Mersenne Twister and hands
 * it to folder, sample, then tag and group insertion in that order, so each draw depends on all
 * before it and changing one shifts everything after. Samples are spread over folders by
 * log-normal weights, and GenerateSample draws each sample's kind, format, length and name.
 * CachedRealisticLibrary builds a file once per generator version and size.
 */
#include "RealisticLibrary.h"

#include "db/SampleDB.h"
#include "db/SchemaUpdater.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Raise it whenever the generated library changes, so that cached files are remade.
constexpr int GeneratorVersion = 1;

using TRandom = std::mt19937;

// Picks by the remainder of one draw; N comes from the array's type, so the word lists can change
// length without touching the callers.
template <size_t N> const char* Pick(TRandom& random, const char* const (&words)[N]) {
    return words[random() % N];
}

// Picks an index by weight: weights are in percent of the whole.
template <size_t N> int Weighted(TRandom& random, const int (&weights)[N]) {
    // Subtracts each weight from a roll in 0..99 until the roll falls below one: with {60, 28, 6,
    // 3, 2, 1} a roll of 70 is not below 60, becomes 10, and is below 28, giving index 1.
    int roll = int(random() % 100);
    for (size_t i = 0; i < N; ++i) {
        if (roll < weights[i])
            return int(i);
        roll -= weights[i];
    }
    // Reached only when the weights add up to less than 100; each call in this file passes weights
    // summing to exactly 100.
    return int(N - 1);
}

const char* const Vendors[] = {"Vengeance",      "Loopmasters",  "Black Octopus",  "Function Loops",
                               "Zenhiser",       "Sample Magic", "Prime Loops",    "Splice Originals",
                               "Ghosthack",      "Cymatics",     "Producer Loops", "Wave Alchemy",
                               "Ölmühle Sounds", "Son Éclair",   "Звук Лаб"};
const char* const Genres[] = {"Techno",  "House", "Drum & Bass", "Hip Hop", "Trap",   "Ambient",
                              "Dubstep", "Lo-Fi", "Afro House",  "Trance",  "Garage", "Cinematic"};
const char* const Categories[] = {"Drums",  "Kicks", "Snares", "Hats", "Percussion", "Bass",
                                  "Synths", "Pads",  "Vocals", "FX",   "Keys",       "Guitars"};
const char* const Hits[] = {"Kick", "Snare",  "Clap", "Hat",  "OpenHat", "Ride",  "Crash", "Tom",
                            "Rim",  "Shaker", "Perc", "Snap", "Conga",   "Bongo", "808"};
const char* const Tones[] = {"Bass", "Pad",    "Lead",    "Chord", "Stab",  "Pluck", "Arp",   "Vox",
                             "Keys", "Guitar", "Strings", "Brass", "Drone", "Riser", "Impact"};
const char* const Moods[] = {"Dark",  "Punchy", "Tight", "Warm",  "Dirty", "Deep", "Bright",
                             "Crisp", "Fat",    "Dusty", "Wide",  "Soft",  "Hard", "Analog",
                             "Café",  "Ärger",  "Ébène", "Größe", "Тёмный"};
const char* const Keys[] = {"C",   "Cm", "C#m", "D",  "Dm", "Ebm", "E",  "Em",  "F", "Fm",
                            "F#m", "G",  "Gm",  "Ab", "A",  "Am",  "Bb", "Bbm", "B", "Bm"};
const char* const Comments[] = {
    "use for the intro", "great in the drop",     "too noisy",    "Kick from the old drum machine",
    "layer with a sub",  "résumé of the session", "Überarbeiten", "from the 2019 sessions"};
const double Tempos[] = {85,  90,  95,  100, 110, 120, 122, 124, 125,
                         126, 128, 130, 135, 140, 150, 160, 170, 174};

struct TFileKind {
    const char* Extension;
    int FileTypeID; // the built-in types: WAV, AIFF, MP3, ReCycle, Ogg Vorbis, FLAC, Windows Media Audio
    bool Compressed;
};
// The wav kind appears twice, in lower and upper case, so extensions differ in case;
// FileKindWeights matches these eight entries by position.
const TFileKind FileKinds[] = {{"wav", 1, false}, {"WAV", 1, false}, {"aif", 2, false}, {"mp3", 3, true},
                               {"rx2", 4, false}, {"ogg", 5, true},  {"flac", 6, true}, {"wma", 7, true}};
const int FileKindWeights[] = {66, 5, 8, 6, 3, 4, 6, 2};

// Every 100 consecutive folders share a pack's vendor, genre and volume. Folder 1234: pack 12,
// vendor 12 % 15 = 12, genre (12 / 3) % 12 = 4, volume 1, category 123 % 12 = 3, number 05. Paths
// stay distinct even without the random mood, since pack % 15 and pack / 15 fix the pack.
QString FolderName(TRandom& random, int folder) {
    const int pack = folder / 100;
    const char* vendor = Vendors[pack % std::size(Vendors)];
    const char* genre = Genres[(pack / 3) % std::size(Genres)];
    return QStringLiteral("/home/ana/Samples/%1 - %2 Vol %3/%4/%5 %6/")
        .arg(QString::fromUtf8(vendor), QString::fromUtf8(genre))
        .arg(pack / 15 + 1)
        .arg(QString::fromUtf8(Categories[(folder / 10) % std::size(Categories)]))
        .arg(QString::fromUtf8(Pick(random, Moods)))
        .arg(folder % 10 + 1, 2, 10, QLatin1Char('0'));
}

// Folder sizes vary a lot: a few hold hundreds of samples, many only a handful.
std::vector<int> FolderOfEachSample(TRandom& random, int sampleTotal, int folderTotal) {
    // After folder f, samples are filled up to the cumulative share of weight reached: weights 1
    // and 3 with 10 samples give folder 0 two entries and folder 1 eight. The result is sorted by
    // folder, and the last folder takes what rounding left, so with any folder the vector ends
    // with sampleTotal entries.
    std::lognormal_distribution<double> spread(0.0, 1.0);
    std::vector<double> weights(static_cast<size_t>(folderTotal));
    double sum = 0;
    for (double& weight : weights)
        sum += weight = spread(random);
    std::vector<int> folders;
    folders.reserve(size_t(sampleTotal));
    double reached = 0;
    for (int folder = 0; folder < folderTotal; ++folder) {
        reached += weights[size_t(folder)];
        const int until = folder + 1 == folderTotal ? sampleTotal : int(sampleTotal * (reached / sum));
        while (int(folders.size()) < until)
            folders.push_back(folder);
    }
    return folders;
}

struct TGeneratedSample {
    QString Name;
    TFileKind Kind;
    int SampleRate, Channels, Bits, Duration, Rating, RootNote, TimeSigNumerator, TimeSigDenominator;
    double Tempo, Modified;
    qint64 FileSize;
    QString Comment;
};

QString LoopName(TRandom& random, const TGeneratedSample& sample, int number) {
    const QString tone = QString::fromUtf8(Pick(random, Tones));
    const QString key = QString::fromUtf8(Pick(random, Keys));
    switch (random() % 3) {
    case 0:
        return QStringLiteral("%1_%2_%3_Loop_%4")
            .arg(int(sample.Tempo))
            .arg(key, tone)
            .arg(number, 2, 10, QLatin1Char('0'));
    case 1:
        return QStringLiteral("%1 %2 %3 %4bpm")
            .arg(QString::fromUtf8(Pick(random, Moods)), tone, key)
            .arg(int(sample.Tempo));
    default:
        return QStringLiteral("%1 loop %2").arg(tone.toLower()).arg(number);
    }
}

QString HitName(TRandom& random, int number) {
    const QString hit = QString::fromUtf8(Pick(random, Hits));
    const QString mood = QString::fromUtf8(Pick(random, Moods));
    switch (random() % 4) {
    case 0:
        return QStringLiteral("%1_%2_%3").arg(hit, mood).arg(number, 2, 10, QLatin1Char('0'));
    case 1:
        return QStringLiteral("%1 %2 %3").arg(hit.toUpper(), mood).arg(number);
    case 2:
        return QStringLiteral("%1-%2").arg(hit.toLower()).arg(number, 3, 10, QLatin1Char('0'));
    default:
        return QStringLiteral("%1 %2").arg(mood, hit); // the same name in many folders
    }
}

TGeneratedSample GenerateSample(TRandom& random, double packDate, int number) {
    // Value-initialized, so a hit keeps zero tempo and time signature and an empty comment, which
    // InsertSamples writes as they are.
    TGeneratedSample sample{};
    sample.Kind = FileKinds[Weighted(random, FileKindWeights)];
    const bool loop = random() % 100 < 35;
    const int rates[] = {44100, 48000, 96000, 22050, 88200, 192000};
    sample.SampleRate = rates[Weighted(random, {60, 28, 6, 3, 2, 1})];
    // One in a hundred samples gets 0 channels, and compressed kinds get 0 bits; the size estimate
    // below uses at least 1 channel and 16 bits, so neither gives a zero rate.
    sample.Channels = int(std::array{1, 2, 6, 0}[size_t(Weighted(random, {45, 53, 1, 1}))]);
    sample.Bits =
        sample.Kind.Compressed ? 0 : std::array{16, 24, 32, 8}[size_t(Weighted(random, {45, 45, 8, 2}))];
    if (loop) {
        sample.Tempo = Tempos[random() % std::size(Tempos)] + (random() % 10 == 0 ? 0.5 : 0.0);
        const int bars = 1 << (random() % 4);
        // Loops last 1, 2, 4 or 8 bars of four beats whatever time signature is drawn next: 2 bars
        // at 120 BPM give 2 * 4 * 60000 / 120 = 4000 ms, and at 122.5 BPM 3918 after truncation.
        sample.Duration = int(bars * 4 * 60000 / sample.Tempo);
        sample.TimeSigNumerator = std::array{4, 3, 6, 7}[size_t(Weighted(random, {85, 7, 6, 2}))];
        sample.TimeSigDenominator = sample.TimeSigNumerator >= 6 ? 8 : 4;
        sample.Name = LoopName(random, sample, number);
    } else {
        sample.Duration = int(std::lognormal_distribution<double>(6.0, 0.9)(random));
        sample.Name = HitName(random, number);
    }
    sample.RootNote = random() % 100 < 40 ? 36 + int(random() % 48) : 0;
    sample.Rating = Weighted(random, {80, 3, 4, 6, 4, 3});
    const qint64 bytesPerSecond =
        qint64(sample.SampleRate) * std::max(sample.Channels, 1) * std::max(sample.Bits, 16) / 8;
    // 44100 Hz stereo 24-bit is 264600 bytes a second, so 4000 ms gives 44 + 1058400 = 1058444
    // bytes; a compressed kind divides the audio part by 8 before the 44 are added.
    sample.FileSize = 44 + bytesPerSecond * sample.Duration / 1000 / (sample.Kind.Compressed ? 8 : 1);
    sample.Modified = packDate + double(random() % 100000) / 100000.0;
    if (random() % 100 < 5)
        sample.Comment = QString::fromUtf8(Pick(random, Comments));
    return sample;
}

// Draws one mood per folder before any sample is drawn. InsertSamples binds folder + 1 as PathID,
// which points at these rows only while the IDs assigned here start at 1 and follow the loop
// order.
void InsertFolders(TSamplesDatabase& db, TRandom& random, int folderTotal) {
    TLibraryStatement insert = db.PrepareEx(QStringLiteral("INSERT INTO Path (ID, Name) VALUES (NULL, ?);"));
    for (int folder = 0; folder < folderTotal; ++folder) {
        insert.Bind_Str16(1, FolderName(random, folder));
        insert.StepAndReset();
    }
}

void InsertSamples(TSamplesDatabase& db, TRandom& random, int sampleTotal, int folderTotal) {
    TLibraryStatement insert = db.PrepareEx(QStringLiteral(
        "INSERT INTO Sample (Name, Extension, PathID, FileTypeID, SampleRate, Channels, BitsPerSample, "
        "Duration, ModifiedDateTime, AddedDateTime, FileSize, Rating, Comment, Tempo, TimeSigNumerator, "
        "TimeSigDenominator, RootNote) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const std::vector<int> folders = FolderOfEachSample(random, sampleTotal, folderTotal);
    double packDate = 0;
    for (int index = 0; index < sampleTotal; ++index) {
        const int folder = folders[size_t(index)];
        // A new pack date is drawn at each change of folder, which relies on folders being sorted;
        // samples of one folder then share it up to the fraction GenerateSample adds.
        if (index == 0 || folders[size_t(index - 1)] != folder)
            packDate = 2455000.0 + double(random() % 5500); // packs from 2009 to 2024
        const TGeneratedSample sample = GenerateSample(random, packDate, index % 40 + 1);
        insert.Bind_Str16(1, sample.Name);
        insert.Bind_Str16(2, QString::fromLatin1(sample.Kind.Extension));
        insert.Bind_Int64(3, folder + 1);
        insert.Bind_Int(4, sample.Kind.FileTypeID);
        insert.Bind_Int(5, sample.SampleRate);
        insert.Bind_Int(6, sample.Channels);
        insert.Bind_Int(7, sample.Bits);
        insert.Bind_Int(8, sample.Duration);
        insert.Bind_Double(9, sample.Modified);
        insert.Bind_Double(10, sample.Modified + double(random() % 400));
        insert.Bind_Int64(11, sample.FileSize);
        insert.Bind_Int(12, sample.Rating);
        insert.Bind_Str16(13, sample.Comment);
        insert.Bind_Double(14, sample.Tempo);
        insert.Bind_Int(15, sample.TimeSigNumerator);
        insert.Bind_Int(16, sample.TimeSigDenominator);
        insert.Bind_Int(17, sample.RootNote);
        insert.StepAndReset();
    }
}

// About a third of the samples carry one or two of the library's tags; one in
// fifty is in one of fifty groups.
void InsertTagsAndGroups(TSamplesDatabase& db, TRandom& random, int sampleTotal) {
    QList<TagId> tags;
    const QList<TTagCategory> categories = db.Tags().Categories();
    for (const TTagCategory& category : categories) {
        const QList<TTag> categoryTags = db.Tags().OfCategory(category.ID);
        for (const TTag& tag : categoryTags)
            tags.append(tag.ID);
    }
    QList<GroupId> groups;
    for (int group = 0; group < 50; ++group)
        groups.append(db.Groups().Add(QStringLiteral("Group %1").arg(group + 1)));
    // Sample IDs are taken as 1 to sampleTotal, matching the rows InsertSamples made only while
    // their IDs start at 1.
    for (qint64 id = 1; id <= sampleTotal; ++id) {
        // With no tags the short-circuit skips this draw, which shifts every later draw and so the
        // groups chosen.
        if (!tags.isEmpty() && random() % 3 == 0)
            for (unsigned count = 1 + random() % 2; count > 0; --count)
                db.Tags().AddSampleTag(SampleId(id), tags[qsizetype(random() % unsigned(tags.size()))]);
        if (random() % 50 == 0)
            db.Groups().AddSample(groups[qsizetype(random() % 50)], SampleId(id));
    }
}

} // namespace

void FillRealisticLibrary(TSamplesDatabase& db, int sampleTotal, int folderTotal) {
    // A fixed seed makes each call build the same library for the same counts, which the cached
    // file depends on.
    TRandom random(19);
    InsertFolders(db, random, folderTotal);
    InsertSamples(db, random, sampleTotal, folderTotal);
    InsertTagsAndGroups(db, random, sampleTotal);
}

QString CachedRealisticLibrary(int sampleTotal, int folderTotal) {
    // The name holds the generator version and both counts, e.g. version 1 with 100000 samples and
    // 5000 folders gives crateon-bench-library-v1-100000-5000.db3, so each size keeps its own
    // file.
    const QString path = QDir::temp().filePath(QStringLiteral("crateon-bench-library-v%1-%2-%3.db3")
                                                   .arg(GeneratorVersion)
                                                   .arg(sampleTotal)
                                                   .arg(folderTotal));
    if (QFile::exists(path))
        return path;
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    {
        TSamplesDatabase db;
        db.SetDatabaseName(partial);
        db.OpenWithAutoCreate();
        TSchemaUpdater().Execute(db);
        // Unsynced writes put only the partial file at risk, and the next call removes it.
        db.Execute("PRAGMA synchronous = OFF");
        db.StartTransaction();
        FillRealisticLibrary(db, sampleTotal, folderTotal);
        db.Commit();
        db.Close();
    }
    // Only a finished file takes the name, so a run stopped half-way makes no broken cache.
    if (!QFile::rename(partial, path))
        QFile::remove(partial);
    return path;
}
