#pragma once

class EIniFileError;
class TRegIniFile;

// A settings file that cannot be written (a read-only file or folder, a folder in
// its place) loses this session's changes but must not stop the program: every
// failure is logged, and the user is told once per settings store.
void ReportSettingsNotSaved(TRegIniFile& store, const EIniFileError& error);
