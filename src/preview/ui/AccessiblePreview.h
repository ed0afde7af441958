#pragma once

// Tells screen readers what the preview's custom-painted widgets show: each level
// meter is a read-only bar with its level as its value, the waveform a picture of
// the sample whose value is where the playback stands in its length. Installed once by the application;
// calling it again changes nothing.
void InstallPreviewAccessibility();
