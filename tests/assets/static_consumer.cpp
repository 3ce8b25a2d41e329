/*
 * Loads an image by path through QImage, from code built into a static library.
 */
#include "static_consumer.hpp"

QImage loadFromStaticLibrary(const QString& path) {
    return QImage(path);
}
