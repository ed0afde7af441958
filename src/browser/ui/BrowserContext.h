#pragma once

#include <QString>

class TAppSettings;
class TAudioEngine;
class TRegIniFile;
class TRex;
class TSamplesDatabase;

// What the main window and its frames work with, lent by the program for the
// window's life: the library, the engines, the settings and their store.
struct TBrowserContext {
    TSamplesDatabase& DB;
    TAudioEngine& Audio;
    TRex& Rex;
    TAppSettings& AppSettings;
    TRegIniFile& Store;
    QString DataPath; // without a trailing separator
};
