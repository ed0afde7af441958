/*
 * Maps REX result codes to the messages shown for them. The table is a function-local static,
 * built once on the first call; C++ makes that first construction thread-safe. Any code not in the
 * table yields "Unknown error".
 */
#include "rex/RexResult.h"

#include <QHash>

QString RexErrorText(int code) {
    // Keys are the same numbers as the TRexResult enumerators, so a code from ERexFailure::Code or
    // from any REX call can be passed straight in. The table also has texts for codes that no
    // enumerator names: 2, 3, 100 to 104, 109, 200, 201 and 205 to 207. The text for 210 gives
    // only the 20 to 450 BPM range, while REXSetPreviewTempo also accepts a loop's own original
    // tempo.
    static const QHash<int, QString> texts = {
        {1, QStringLiteral("No error")},
        {2, QStringLiteral("Operation was aborted by user")},
        {3, QStringLiteral("There is no optional creator-supplied information in this file")},
        {100, QStringLiteral("Couldn't load the REX DLL because there is too little free memory. Quit some "
                             "other application, then try again.")},
        {101, QStringLiteral("Couldn't load the REX DLL. The DLL file may be corrupt.")},
        {102, QStringLiteral("Couldn't load the REX DLL because it is too old. Please update the DLL, then "
                             "try again.")},
        {103, QStringLiteral("The REX DLL could not be found. Maybe REX is not installed on this system?")},
        {104, QStringLiteral("The REX DLL could not be used because it is newer than this application is "
                             "expecting. Please update the application, or install an older version of "
                             "the REX DLL.")},
        {105, QStringLiteral("The operation could not be completed because there is too little free memory. "
                             "Quit some other application, then try again.")},
        {106, QStringLiteral("The format of this file is unknown or the file is corrupt.")},
        {107, QStringLiteral("This REX2 file was created by a later version of ReCycle and cannot be loaded "
                             "with this version of the REX DLL. Please update the DLL, then try again.")},
        {108, QStringLiteral("This ReCycle file cannot be used because its \"Bars\" and \"Beats\" settings "
                             "have not been set.")},
        {109, QStringLiteral("Couldn't load the REX DLL because it requires a newer version of Windows than "
                             "is installed on this machine.")},
        {200, QStringLiteral("The REX DLL has not been loaded. You must call REXLoadDLL() before any other "
                             "function in the REX API.")},
        {201, QStringLiteral("The REX DLL is already loaded. You may not nest calls to REXLoadDLL().")},
        {202, QStringLiteral("Invalid handle. The handle you supplied to the function does not refer to a "
                             "REX object currently in memory.")},
        {203, QStringLiteral("Invalid size. The fSize field of the REXInfo or REXSliceInfo structure was not "
                             "set up correctly. Please set the field to \"sizeof(REXInfo)\" or "
                             "\"sizeof(REXSliceInfo)\" prior to the function call.")},
        {204, QStringLiteral("Invalid argument. One of the parameters you supplied is out of range. Please "
                             "check the documentation on this function for more specific help.")},
        {205, QStringLiteral("Invalid slice. The slice number you have supplied is out of range. Check the "
                             "fSliceCount member of the REXInfo structure for this REX object, to see how "
                             "many slices this object has.")},
        {206, QStringLiteral("Invalid sample rate. The sample rate must be in the range 11025 Hz - 1000000 "
                             "Hz, inclusive.")},
        {207, QStringLiteral("The buffer you have supplied is too small for this slice. Check the "
                             "documentation on REXRenderSlice() for an example on how to calculate the "
                             "needed buffer size.")},
        {208, QStringLiteral("This REX object is being previewed. You must stop the preview by calling "
                             "REXStopPreview() before previewing can be restarted or before changing the "
                             "output sample rate.")},
        {209, QStringLiteral("This object is not currently being previewed. You must not call "
                             "REXRenderBatch() or REXStopPreview() on a REX object unless preview has been "
                             "started.")},
        {210, QStringLiteral("Invalid tempo. The preview tempo must be in the range 20 BPM - 450 BPM, "
                             "inclusive.")},
        {666, QStringLiteral("Undefined error. If this happens, you've found a bug in the REX DLL.")},
    };
    // The const QHash::value returns the fallback for a missing key without inserting it, so
    // lookups never change the shared table. Because the parameter is an int, values outside the
    // TRexResult range also land here.
    return texts.value(code, QStringLiteral("Unknown error"));
}
