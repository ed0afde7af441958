#pragma once

class TSqliteConnection;

// SampleInfoView: SampleView with what the content analysis and the user's
// corrections add to each sample. The list, the smart groups, the navigator and
// the charts read it. It is a temporary view, made on each connection, so the
// library file keeps its schema and an older build opens it as before; where the
// analysis or correction tables are missing (a library not yet fixed up) it
// shows every sample without analysis.
//
// Its columns beyond SampleView's, each with a value for every sample (but
// Loudness and the thumbnail's) so that the list can sort by it in memory:
// - Bpm: the tempo the list shows, the user's, else the file's, else the
//   detected one; 0 for none. BpmSource: where it comes from (TValueSource).
// - DetectedTempo: the analysis's tempo; 0 for none.
// - KeyIndex: the user's key, else the detected one (tonic 0..11, +12 for
//   minor); -1 for none. KeySource: where it comes from.
// - PitchClass: a pitched one-shot's note, 0 = C; -1 for none.
// - RootPitch: the user's key's tonic, else the file's root note, else the
//   detected key's tonic or note; -1 for none.
// - Category: the user's category, else the detected one ("kick", ...); ''
//   for none. CategorySource: where it comes from.
// - Loudness: integrated loudness in LUFS; NULL when not measured or silent
//   (below -70 LUFS). LoudnessRank: the same for sorting, -1000 for none.
//   LoudnessIsShort: the sound is shorter than one gating block. TruePeak: its
//   true peak in dBTP, NULL where Loudness is.
// - Analysed: 1 once an analysis read the file (asking for it again keeps it).
// - Thumbnail: the waveform outline bytes, or NULL. ThumbnailBands: its
//   columns' band balance, or NULL (made before the bands were stored).
void CreateSampleInfoView(TSqliteConnection& connection);

// Where a shown value comes from, as the view's *Source columns number it.
enum TValueSource { vsNone, vsDetected, vsFile, vsUser };
