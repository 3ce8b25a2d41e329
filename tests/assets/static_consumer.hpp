#pragma once

#include <QImage>
#include <QString>

// Lives in a static library that links the `symbols` target, like the window does, so the test
// fails if the resources get lost on the way through a static library into the executable.
QImage loadFromStaticLibrary(const QString& path);
