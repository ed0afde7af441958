#pragma once

#include <QString>

// Who holds a lock on a file, as a user would recognise it: "name (process 1234)".
// Empty when no other process holds one, or when the system does not say.
QString FileLockHolder(const QString& path);
