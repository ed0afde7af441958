/*
 * Turns a sample's analysis into one versioned binary record and back, and packs the feature
 * vector as raw little-endian floats. Every stream passes through Configured, so the writer and
 * both readers agree on byte order, floating-point precision and stream version. The reader checks
 * the magic, the version, each enum's range, each blob's length and that no bytes are left over,
 * and throws the one "damaged" Exception on any failure. IsOutdatedAnalysis reads only the head,
 * to tell an older record from a broken one.
 */
#include "analysis/AnalysisBytes.h"

#include "core/Exception.h"

#include <QDataStream>
#include <QIODevice>
#include <cstring>

namespace {

constexpr quint32 Magic = 0x43524131; // "CRA1"
constexpr quint8 Version = AnalysisVersion;
// Caps any one blob at 1 << 20 = 1,048,576 bytes, so a damaged length prefix cannot make ReadBlob
// allocate a huge buffer.
constexpr qint32 LongestField = 1 << 20;

void ThrowDamaged() {
    throw Exception(QStringLiteral("the stored analysis is damaged"));
}

// With DoublePrecision, QDataStream writes float fields as 8-byte doubles too. Changing any
// setting here changes the record's layout, so records already stored would no longer read back.
QDataStream& Configured(QDataStream& stream) {
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    stream.setVersion(QDataStream::Qt_6_0);
    return stream;
}

// A negative length, one over the cap, a failed stream, or fewer bytes left than the length
// promises all throw. For example, a prefix of 100 with only 60 bytes left makes readRawData
// return 60.
QByteArray ReadBlob(QDataStream& in) {
    qint32 length = 0;
    in >> length;
    if (in.status() != QDataStream::Ok || length < 0 || length > LongestField)
        ThrowDamaged();
    QByteArray blob(length, 0);
    if (in.readRawData(blob.data(), length) != length)
        ThrowDamaged();
    return blob;
}

// No cap is applied when writing, but AnalysisFromBytes throws on reading back any blob longer
// than LongestField.
void WriteBlob(QDataStream& out, const QByteArray& blob) {
    out << qint32(blob.size());
    out.writeRawData(blob.constData(), int(blob.size()));
}

struct THead {
    quint32 Magic = 0;
    quint8 Version = 0;
};

// On input shorter than the head, the stream's status becomes ReadPastEnd and the fields stay
// zero, so the magic check in each caller fails.
THead ReadHead(QDataStream& in) {
    THead head;
    in >> head.Magic >> head.Version;
    return head;
}

} // namespace

QByteArray AnalysisToBytes(const TSampleAnalysis& a) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The fields must be written in exactly the order AnalysisFromBytes reads them. Enumerations
    // and integer fields are cast to qint32 so their width does not depend on the declared types.
    Configured(out) << Magic << Version << qint32(a.SampleRate) << qint32(a.Channels) << a.DurationSeconds
                    << qint32(a.Kind) << a.Bpm << qint32(a.Beats) << qint32(a.Key.Tonic) << a.Key.Minor
                    << a.KeyConfidence << qint32(a.PitchClass) << a.PitchMidi << qint32(a.Category)
                    << a.CategoryConfidence << a.Lufs << a.LoudnessIsShortFallback << a.TruePeakDb;
    WriteBlob(out, a.Fingerprint);
    WriteBlob(out, FeaturesToBytes(a.Features));
    WriteBlob(out, a.Thumbnail);
    WriteBlob(out, a.ThumbnailBands);
    return bytes;
}

TSampleAnalysis AnalysisFromBytes(const QByteArray& bytes) {
    QDataStream in(bytes);
    Configured(in);
    const THead head = ReadHead(in);
    // Any other version, older or newer, counts as damaged here; IsOutdatedAnalysis is what
    // separates the older ones.
    if (head.Magic != Magic || head.Version != Version)
        ThrowDamaged();
    TSampleAnalysis a;
    qint32 rate = 0, channels = 0, kind = 0, beats = 0, tonic = 0, pitchClass = 0, category = 0;
    in >> rate >> channels >> a.DurationSeconds >> kind >> a.Bpm >> beats >> tonic >> a.Key.Minor >>
        a.KeyConfidence >> pitchClass >> a.PitchMidi >> category >> a.CategoryConfidence >> a.Lufs >>
        a.LoudnessIsShortFallback >> a.TruePeakDb;
    // Kind and category must lie between 0 and their last enumerator, and tonic and pitch class
    // between -1 and 11. Sample rate, channels and beats are taken without a range check.
    if (in.status() != QDataStream::Ok || kind < 0 || kind > int(TSampleKind::Loop) || tonic < -1 ||
        tonic > 11 || pitchClass < -1 || pitchClass > 11 || category < 0 ||
        category > int(TSoundCategory::Other))
        ThrowDamaged();
    a.SampleRate = rate;
    a.Channels = channels;
    a.Kind = TSampleKind(kind);
    a.Beats = beats;
    a.Key.Tonic = tonic;
    a.PitchClass = pitchClass;
    a.Category = TSoundCategory(category);
    a.Fingerprint = ReadBlob(in);
    a.Features = FeaturesFromBytes(ReadBlob(in));
    a.Thumbnail = ReadBlob(in);
    a.ThumbnailBands = ReadBlob(in);
    // Bytes left after the fourth blob also count as damage, so a record with anything appended is
    // rejected.
    if (!in.atEnd())
        ThrowDamaged();
    return a;
}

// True only for a readable head with our magic and a lower version. With Version 5, a version-4
// record gives true, while a version-5 or version-6 record or a truncated head gives false.
bool IsOutdatedAnalysis(const QByteArray& bytes) {
    QDataStream in(bytes);
    const THead head = ReadHead(Configured(in));
    return in.status() == QDataStream::Ok && head.Magic == Magic && head.Version < Version;
}

// Copies each float's bit pattern into a 32-bit integer and writes it lowest byte first, so the
// bytes are little-endian on any host. For example, three features give 12 bytes.
QByteArray FeaturesToBytes(const std::vector<float>& features) {
    QByteArray bytes(qsizetype(features.size() * 4), 0);
    for (size_t i = 0; i < features.size(); ++i) {
        quint32 bits = 0;
        std::memcpy(&bits, &features[i], 4);
        for (int b = 0; b < 4; ++b)
            bytes[qsizetype(4 * i) + b] = char((bits >> (8 * b)) & 0xff);
    }
    return bytes;
}

// Reverses FeaturesToBytes byte by byte. A length that is not a multiple of 4, such as 10, throws;
// an empty array gives an empty vector.
std::vector<float> FeaturesFromBytes(const QByteArray& bytes) {
    if (bytes.size() % 4 != 0)
        ThrowDamaged();
    std::vector<float> features(size_t(bytes.size() / 4));
    for (size_t i = 0; i < features.size(); ++i) {
        quint32 bits = 0;
        for (int b = 0; b < 4; ++b)
            bits |= quint32(quint8(bytes[qsizetype(4 * i) + b])) << (8 * b);
        std::memcpy(&features[i], &bits, 4);
    }
    return features;
}
